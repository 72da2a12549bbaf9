import type { TileStyle } from "../../model/appData";
import { COLOUR_FIELDS, shownColour, type ColourEdits, type ColourKey } from "../../model/tileSettings";

export interface TileColourFieldsProps {
  /** The tile's stored style. */
  style: TileStyle | undefined;
  edits: ColourEdits;
  /** The theme's colour for each, shown while the tile has no override. */
  theme: Record<ColourKey, string>;
  onChange: (edits: ColourEdits) => void;
}

/** "Colours": a colour input for the tile's background, text and border, and
 *  "Reset colours" back to the theme's. */
export default function TileColourFields({ style, edits, theme, onChange }: TileColourFieldsProps) {
  return (
    <fieldset className="settings-group">
      <legend>Colours</legend>
      <div className="colour-fields">
        {COLOUR_FIELDS.map(({ key, label }) => (
          <div key={key} className="colour-field">
            <label htmlFor={`settings-colour-${key}`}>{label}</label>
            <input
              id={`settings-colour-${key}`}
              type="color"
              value={shownColour(key, style, edits, theme[key])}
              onChange={(event) => onChange({ ...edits, changed: { ...edits.changed, [key]: event.target.value } })}
            />
          </div>
        ))}
        <button
          type="button"
          className="btn-secondary btn-small"
          onClick={() => onChange({ reset: true, changed: {} })}
        >
          Reset colours
        </button>
      </div>
    </fieldset>
  );
}
