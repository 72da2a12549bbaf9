"""A private D-Bus session bus for journeys about the app as a desktop
citizen (one instance, notifications), with a stand-in notification service
from python3-dbusmock that records what it is asked to show.

    with SessionBus() as bus, NotificationService(bus) as notifications:
        with tavrin_e2e.launch(profile, bus=bus) as app:
            ...
            notifications.shown()   # [Notification(...), ...]
"""

from __future__ import annotations

import dataclasses
import importlib.util
import os
import shutil
import signal
import subprocess
import sys
import time
from typing import Any

import dbus

NOTIFICATIONS = "org.freedesktop.Notifications"
NOTIFICATIONS_PATH = "/org/freedesktop/Notifications"
MOCK_INTERFACE = "org.freedesktop.DBus.Mock"
APP_ID = "io.tavrin.RssReader"
APP_PATH = "/io/tavrin/RssReader"


def skip_reason() -> str | None:
    """Why these journeys cannot run here, or None when they can."""
    if not shutil.which("dbus-daemon"):
        return "dbus-daemon is not installed"
    if importlib.util.find_spec("dbusmock") is None:
        return "python3-dbusmock is not installed (scripts/setup installs it)"
    return None


class SessionBus:
    """A session bus of the journey's own, stopped at the end; nothing else
    is on it unless the journey puts it there."""

    def __init__(self) -> None:
        self.process = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
            stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, start_new_session=True, text=True)
        self.address = self.process.stdout.readline().strip()
        if not self.address:
            self.stop()
            raise RuntimeError("dbus-daemon gave no address")
        self.connection = dbus.bus.BusConnection(self.address)

    def environment(self) -> dict[str, str]:
        return {"DBUS_SESSION_BUS_ADDRESS": self.address}

    def has_owner(self, name: str) -> bool:
        return bool(self.connection.name_has_owner(name))

    def wait_for_owner(self, name: str, present: bool = True, timeout: float = 15) -> None:
        deadline = time.monotonic() + timeout
        while self.has_owner(name) != present:
            if time.monotonic() > deadline:
                raise AssertionError(f"{name} {'never came' if present else 'never left'}")
            time.sleep(0.05)

    def activate_app(self) -> None:
        """What a second start of the program sends the running one."""
        app = self.connection.get_object(APP_ID, APP_PATH)
        app.Activate({}, dbus_interface="org.freedesktop.Application")

    def activate_app_action(self, name: str, parameter: str) -> None:
        """Activates one of the app's actions with a string, as any program
        on the session bus can."""
        app = self.connection.get_object(APP_ID, APP_PATH)
        app.Activate(name, [dbus.String(parameter, variant_level=1)], {},
                     dbus_interface="org.gtk.Actions")

    def stop(self) -> None:
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            self.process.wait(timeout=10)
        self.process.stdout.close()

    def __enter__(self) -> SessionBus:
        return self

    def __exit__(self, *_: object) -> None:
        self.connection.close()
        self.stop()


@dataclasses.dataclass
class Notification:
    """One Notify call: its id as answered, texts and the action keys with
    their labels."""

    id: int
    app_name: str
    summary: str
    body: str
    actions: dict[str, str]


class NotificationService:
    """python3-dbusmock's notification-daemon template on `bus`."""

    def __init__(self, bus: SessionBus) -> None:
        self.bus = bus
        env = dict(os.environ, **bus.environment())
        # Debian's interpreter, where python3-dbusmock is installed.
        python = "/usr/bin/python3" if os.access("/usr/bin/python3", os.X_OK) else sys.executable
        self.process = subprocess.Popen(
            [python, "-m", "dbusmock", "--session", "-t", "notification_daemon"],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            start_new_session=True, cwd="/")
        bus.wait_for_owner(NOTIFICATIONS)
        self.mock = bus.connection.get_object(NOTIFICATIONS, NOTIFICATIONS_PATH)

    def shown(self) -> list[Notification]:
        """Every notification asked for so far, in order."""
        shown = []
        for _, method, args in self.mock.GetCalls(dbus_interface=MOCK_INTERFACE):
            if method != "Notify":
                continue
            app_name, _replaces, _icon, summary, body, actions = args[:6]
            labels = {str(key): str(label) for key, label in zip(actions[::2], actions[1::2])}
            shown.append(Notification(len(shown) + 1, str(app_name), str(summary), str(body),
                                      labels))
        return shown

    def click(self, notification: Notification, action_key: str = "default") -> None:
        """The user clicks the notification (or one of its buttons)."""
        self.mock.EmitSignal(NOTIFICATIONS, "ActionInvoked", "us",
                             [dbus.UInt32(notification.id), action_key],
                             dbus_interface=MOCK_INTERFACE)

    def stop(self) -> None:
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            self.process.wait(timeout=10)

    def __enter__(self) -> NotificationService:
        return self

    def __exit__(self, *_: Any) -> None:
        self.stop()
