import type { Watch } from "../model/appData";
import { symbolListText } from "../model/watchForm";
import EditRemoveButtons from "./EditRemoveButtons";

export interface WatchListProps {
  watches: Watch[];
  onEditWatch: (watchId: string) => void;
  onRemoveWatch: (watchId: string) => void;
}

/** The watch dialog's list of watches, each with its Edit and Remove buttons. */
export default function WatchList({ watches, onEditWatch, onRemoveWatch }: WatchListProps) {
  return (
    <div className="feed-list">
      <h3>Current Watches</h3>
      {watches.length === 0 ? (
        <p className="empty-message">No market watches yet. Add one above!</p>
      ) : (
        <ul>
          {watches.map((watch) => (
            <li key={watch.id} className="feed-item">
              <div className="feed-info">
                <strong>{watch.name}</strong>
                <span className="feed-url">{symbolListText(watch)}</span>
              </div>
              <EditRemoveButtons
                name={watch.name}
                onEdit={() => onEditWatch(watch.id)}
                onRemove={() => onRemoveWatch(watch.id)}
              />
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
