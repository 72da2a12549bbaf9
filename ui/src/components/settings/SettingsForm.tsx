import type { FormEvent, ReactNode, RefObject } from "react";
import SettingsButtons from "./SettingsButtons";

export interface SettingsFormProps {
  formRef: RefObject<HTMLFormElement | null>;
  onSubmit: (event: FormEvent<HTMLFormElement>) => void;
  onCancel: () => void;
  children: ReactNode;
}

/** A settings form: its fields, then Save and Cancel. The page checks the
 *  fields itself (`useSettingsForm`), so the web view's checks are off. */
export default function SettingsForm({ formRef, onSubmit, onCancel, children }: SettingsFormProps) {
  return (
    <form ref={formRef} className="settings-form" noValidate onSubmit={onSubmit}>
      {children}
      <SettingsButtons onCancel={onCancel} />
    </form>
  );
}
