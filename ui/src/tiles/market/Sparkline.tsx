import { SPARKLINE_HEIGHT, SPARKLINE_WIDTH, type Sparkline as SparklineShape } from "../../model/sparkline";

export interface SparklineProps {
  line: SparklineShape;
}

/** A month of closes as a small line with a dot on the latest close. Drawn
 *  with presentation attributes and the colour of its direction class, so it
 *  needs no style of its own. */
export default function Sparkline({ line }: SparklineProps) {
  return (
    <svg
      className={`sparkline ${line.direction}`}
      width={SPARKLINE_WIDTH}
      height={SPARKLINE_HEIGHT}
      viewBox={`0 0 ${SPARKLINE_WIDTH} ${SPARKLINE_HEIGHT}`}
      role="img"
      aria-label={line.label}
    >
      <title>{line.label}</title>
      <polyline
        points={line.points}
        fill="none"
        stroke="currentColor"
        strokeWidth={1.5}
        strokeLinejoin="round"
        strokeLinecap="round"
      />
      <circle cx={line.end.x} cy={line.end.y} r={2} fill="currentColor" />
    </svg>
  );
}
