export interface DetailsButtonProps {
  open: boolean;
  /** The id of the details it shows and hides. */
  controls: string;
  onToggle: () => void;
}

/** "Details" / "Hide details": the disclosure button in front of a failure's
 *  own words. */
export default function DetailsButton({ open, controls, onToggle }: DetailsButtonProps) {
  return (
    <button type="button" className="btn-details" aria-expanded={open} aria-controls={controls} onClick={onToggle}>
      {open ? "Hide details" : "Details"}
    </button>
  );
}
