import type { AppData } from "../model/appData";
import type { AppDataActions } from "../hooks/useAppData";
import { useForgetFeedReadState } from "../hooks/useEntryState";
import { hasSavedTile } from "../tiles/saved/record";
import type { SettingsRequest, SettingsTarget } from "../tiles/settingsTarget";
import FeedManager from "./FeedManager";
import MarketWatchManager from "./MarketWatchManager";
import ThemeSettings from "./ThemeSettings";
import { tileSettingsButton } from "./TileGrid";
import TileSettings from "./TileSettings";

export type DialogName = "theme" | "feeds" | "watches";

export interface AppDialogsProps {
  data: AppData & AppDataActions;
  open: Readonly<Record<DialogName, boolean>>;
  onClose: (dialog: DialogName) => void;
  /** What the settings dialog was opened for, and its form; null: closed. */
  settings: { request: SettingsRequest; target: SettingsTarget } | null;
  onSettings: (request: SettingsRequest | null) => void;
}

// A tile that was split is gone: focus goes to the first tile on the grid.
function settingsReturnFocus(request: SettingsRequest) {
  if (!("tileId" in request)) return undefined;
  return () => tileSettingsButton(request.tileId) ?? document.querySelector<HTMLElement>(".grid-item .tile-header");
}

/** The dialogs the header opens, and the settings dialog over them. */
export default function AppDialogs({ data, open, onClose, settings, onSettings }: AppDialogsProps) {
  const forgetReadState = useForgetFeedReadState();
  return (
    <>
      {open.theme && <ThemeSettings onClose={() => onClose("theme")} />}
      {open.feeds && (
        <FeedManager
          feeds={data.feeds}
          tiles={data.tiles}
          onAddFeed={data.addFeed}
          onImport={data.importList}
          onRemoveFeed={(feedId) => {
            data.removeFeed(feedId);
            forgetReadState(feedId);
          }}
          onCombineFeeds={data.combineFeeds}
          onEditFeed={(feedId) => onSettings({ feedId })}
          hasSavedTile={hasSavedTile(data.tiles)}
          onAddSavedTile={data.addSavedTile}
          onClose={() => onClose("feeds")}
          inert={settings !== null}
        />
      )}
      {open.watches && (
        <MarketWatchManager
          watches={data.watches}
          onAddWatch={data.addWatch}
          onRemoveWatch={data.removeWatch}
          onEditWatch={(watchId) => onSettings({ watchId })}
          onClose={() => onClose("watches")}
          inert={settings !== null}
        />
      )}
      {settings ? (
        <TileSettings
          target={settings.target}
          onSave={data.saveSettings}
          onSplit={data.splitTile}
          onClose={() => onSettings(null)}
          returnFocus={settingsReturnFocus(settings.request)}
        />
      ) : null}
    </>
  );
}
