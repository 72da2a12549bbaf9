import Notice, { type NoticeProps } from "./Notice";

export interface AppNoticesProps {
  /** In order; null where a notice is not shown. */
  notices: readonly (NoticeProps | null)[];
  inert: boolean;
}

/** The notices about the user's data; nothing when there are none. */
export default function AppNotices({ notices, inert }: AppNoticesProps) {
  const shown = notices.filter((notice): notice is NoticeProps => notice !== null);
  if (shown.length === 0) return null;
  return (
    <div className="notices" inert={inert}>
      {shown.map((notice) => (
        <Notice key={notice.text} {...notice} />
      ))}
    </div>
  );
}
