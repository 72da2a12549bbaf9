import { cleanup, fireEvent, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import Dialog from "./Dialog";
import { render } from "../testing/render";

afterEach(cleanup);

// An opener button and the dialog it toggles, as the page's header does.
function Harness({ withField, onClose }: { withField: boolean; onClose?: () => void }) {
  const [open, setOpen] = useState(false);
  const close = () => {
    onClose?.();
    setOpen(false);
  };
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        Open
      </button>
      {open ? (
        <Dialog frame="feed-manager" title="Things" onClose={close}>
          {withField ? <input aria-label="Name" /> : null}
          <button type="button">Last</button>
        </Dialog>
      ) : null}
    </>
  );
}

async function openDialog(withField = true) {
  const onClose = vi.fn();
  const user = userEvent.setup();
  render(<Harness withField={withField} onClose={onClose} />);
  await user.click(screen.getByRole("button", { name: "Open" }));
  return { user, onClose };
}

describe("Dialog", () => {
  it("is a modal dialog named by its heading, with a named close button", async () => {
    await openDialog();
    const dialog = screen.getByRole("dialog", { name: "Things" });
    expect(dialog.getAttribute("aria-modal")).toBe("true");
    expect(dialog.className).toBe("feed-manager");
    const close = screen.getByRole("button", { name: "Close" });
    expect(close.getAttribute("title")).toBe("Close");
    expect(close.textContent).toBe("×");
  });

  it("focuses the first field, or the close button when there is none", async () => {
    await openDialog(true);
    expect(document.activeElement).toBe(screen.getByLabelText("Name"));
    cleanup();
    await openDialog(false);
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Close" }));
  });

  it("keeps Tab and Shift+Tab inside and closes on Escape, returning focus to the opener", async () => {
    const { user, onClose } = await openDialog();
    const field = screen.getByLabelText("Name");
    const last = screen.getByRole("button", { name: "Last" });
    const close = screen.getByRole("button", { name: "Close" });
    await user.tab();
    expect(document.activeElement).toBe(last);
    await user.tab();
    expect(document.activeElement).toBe(close);
    await user.tab({ shift: true });
    expect(document.activeElement).toBe(last);
    await user.tab({ shift: true });
    expect(document.activeElement).toBe(field);

    await user.keyboard("{Escape}");
    expect(onClose).toHaveBeenCalledOnce();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Open" }));
  });

  it("closes from the overlay only when press and release are both on it", async () => {
    const { onClose } = await openDialog();
    const overlay = document.querySelector(".feed-manager-overlay")!;
    const field = screen.getByLabelText("Name");

    // Selecting text in the field and letting go beside the box: the click
    // lands on the overlay, but the press began in the field.
    fireEvent.mouseDown(field);
    fireEvent.mouseUp(overlay);
    fireEvent.click(overlay);
    // Pressing on the overlay and letting go inside the box.
    fireEvent.mouseDown(overlay);
    fireEvent.click(field);
    expect(onClose).not.toHaveBeenCalled();

    fireEvent.mouseDown(overlay);
    fireEvent.click(overlay);
    expect(onClose).toHaveBeenCalledOnce();
  });
});
