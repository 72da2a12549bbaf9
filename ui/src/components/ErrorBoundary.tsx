import { Component, type CSSProperties, type ErrorInfo, type ReactNode } from "react";

export interface ErrorBoundaryProps {
  children: ReactNode;
  /** Called on "Try Again" before the content is built again, to drop what
   *  it would otherwise show again (the stored answer it broke on). */
  onReset?: () => void;
}

interface ErrorBoundaryState {
  hasError: boolean;
  error: unknown;
}

// The failure box is styled inline: it must look right even when the thing
// that broke is the page's own styling of the tile around it.
const boxStyle: CSSProperties = {
  padding: "20px",
  margin: "10px",
  border: "2px solid #ef4444",
  borderRadius: "8px",
  background: "#fef2f2",
};
const headingStyle: CSSProperties = { color: "#dc2626", marginBottom: "10px" };
const messageStyle: CSSProperties = { color: "#991b1b", fontSize: "14px" };
const buttonStyle: CSSProperties = {
  marginTop: "10px",
  padding: "8px 16px",
  background: "#dc2626",
  color: "white",
  border: "none",
  borderRadius: "4px",
  cursor: "pointer",
};

function messageOf(error: unknown): string {
  const message = (error as { message?: unknown } | null)?.message;
  return typeof message === "string" && message !== "" ? message : "An unexpected error occurred";
}

/**
 * Guards one tile: when rendering anything inside throws, it shows a failure
 * box in the tile's place until "Try Again", which builds the content anew.
 */
export default class ErrorBoundary extends Component<ErrorBoundaryProps, ErrorBoundaryState> {
  state: ErrorBoundaryState = { hasError: false, error: null };

  static getDerivedStateFromError(error: unknown): ErrorBoundaryState {
    return { hasError: true, error };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error("ErrorBoundary caught an error:", error, info.componentStack);
  }

  private tryAgain = () => {
    this.props.onReset?.();
    this.setState({ hasError: false, error: null });
  };

  render() {
    if (!this.state.hasError) return this.props.children;
    return (
      <div style={boxStyle}>
        <h3 style={headingStyle}>Something went wrong</h3>
        <p style={messageStyle}>{messageOf(this.state.error)}</p>
        <button type="button" style={buttonStyle} onClick={this.tryAgain}>
          Try Again
        </button>
      </div>
    );
  }
}
