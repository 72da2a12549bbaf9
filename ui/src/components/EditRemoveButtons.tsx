export interface EditRemoveButtonsProps {
  /** What the buttons act on, as their names say it: "Edit <name>". */
  name: string;
  onEdit: () => void;
  onRemove: () => void;
}

/** "Edit" and "Remove" for one entry of the feed or watch list. */
export default function EditRemoveButtons({ name, onEdit, onRemove }: EditRemoveButtonsProps) {
  return (
    <>
      <button type="button" className="btn-secondary btn-small" aria-label={`Edit ${name}`} onClick={onEdit}>
        Edit
      </button>
      <button type="button" className="btn-danger btn-small" aria-label={`Remove ${name}`} onClick={onRemove}>
        Remove
      </button>
    </>
  );
}
