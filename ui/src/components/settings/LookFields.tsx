import type { ReactNode } from "react";
import type { TileStyle } from "../../model/appData";
import type { ColourEdits } from "../../model/tileSettings";
import type { FilterFields as FilterFieldValues } from "../../model/entryFilters";
import { useThemeTileColours } from "../../hooks/useThemeTileColours";
import DisplayModeField from "./DisplayModeField";
import FilterFields from "./FilterFields";
import SettingsSwitch from "./SettingsSwitch";
import TileColourFields from "./TileColourFields";

export interface LookFieldValues {
  mode: string;
  colours: ColourEdits;
  filters: FilterFieldValues;
  notify: boolean;
  fullArticle: boolean;
}

export interface LookFieldsProps {
  value: LookFieldValues;
  /** The tile's stored colour overrides, under the edits. */
  style: TileStyle | undefined;
  onChange: (change: Partial<LookFieldValues>) => void;
  /** Fields of the tile's own between the display mode and the rest (its
   *  refresh interval). */
  children?: ReactNode;
  /** Whether the tile can announce new entries; the switch is left out for
   *  one that cannot (the saved entries). */
  notifies?: boolean;
  /** Whether the tile offers to open its entries as full articles (a tile
   *  of feeds, whose entries link to their pages). */
  opensArticles?: boolean;
}

/** The fields of every tile that lists entries: display mode, then the
 *  tile's own fields, then notifications, full articles, colours and
 *  keyword filters. */
export default function LookFields({
  value,
  style,
  onChange,
  children,
  notifies = true,
  opensArticles = false,
}: LookFieldsProps) {
  const themeColours = useThemeTileColours();
  return (
    <>
      <DisplayModeField value={value.mode} onChange={(mode) => onChange({ mode })} />
      {children}
      {notifies ? (
        <SettingsSwitch
          id="settings-notify"
          label="Notify me about new entries"
          hint="A desktop notification when a refresh brings entries this tile has not had before"
          checked={value.notify}
          onChange={(notify) => onChange({ notify })}
        />
      ) : null}
      {opensArticles ? (
        <SettingsSwitch
          id="settings-full-article"
          label="Open entries as full articles"
          hint="The preview fetches the entry's page and shows its article, kept for reading offline"
          checked={value.fullArticle}
          onChange={(fullArticle) => onChange({ fullArticle })}
        />
      ) : null}
      <TileColourFields style={style} edits={value.colours} theme={themeColours} onChange={(colours) => onChange({ colours })} />
      <FilterFields value={value.filters} onChange={(filters) => onChange({ filters })} />
    </>
  );
}
