import { useEffect, useRef, useState, type FormEvent } from "react";
import type { FieldErrors, SettingsChanges, SettingsResult } from "../../model/tileSettings";

/** The props that tie one field to the form: its value, its error after a
 *  refused save, and the change. */
export interface BoundField<Value> {
  value: Value;
  error?: string;
  onChange: (value: Value) => void;
}

/** A settings form's fields, the errors of its last refused save, and a
 *  submit that saves what `apply` makes of the fields. After a refused save
 *  the focus moves to the first field marked invalid, so the keyboard lands
 *  where the fix is needed; the page's own texts, not the web view's, say
 *  what is wrong. */
export function useSettingsForm<Form>(
  initial: () => Form,
  apply: (form: Form) => SettingsResult,
  onSave: (changes: SettingsChanges) => void,
) {
  const [form, setForm] = useState(initial);
  const [errors, setErrors] = useState<FieldErrors>({});
  const formRef = useRef<HTMLFormElement>(null);
  useEffect(() => {
    if (Object.keys(errors).length === 0) return;
    formRef.current?.querySelector<HTMLElement>('[aria-invalid="true"]')?.focus();
  }, [errors]);

  const update = (change: Partial<Form>) => setForm((current) => ({ ...current, ...change }));
  const bind = <Key extends keyof Form & string>(key: Key): BoundField<Form[Key]> => ({
    value: form[key],
    error: errors[key as keyof FieldErrors],
    onChange: (value) => update({ [key]: value } as unknown as Partial<Form>),
  });

  function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    const result = apply(form);
    if ("errors" in result) setErrors(result.errors);
    else onSave(result.changes);
  }

  return { form, formRef, update, bind, submit };
}
