# Sourced by the benchmarks: a fresh virtual display and the session buses of a desktop, in the folder
# $work (made by the caller, removed with everything started here by session_end).
#   session_start [a11y]: DISPLAY and XDG_RUNTIME_DIR; $plain_bus, the address of a session bus such as
#   every desktop has (without it the D-Bus library of each program would try to start one); with a11y
#   also $a11y_bus, a session bus with the accessibility bus on it (at-spi2).
session_pids=()

session_start() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  session_pids+=($!)
  for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "the virtual display did not start" >&2; exit 1; }
  export DISPLAY=:$(head -n 1 "$work/display") QT_QPA_PLATFORM=xcb
  mkdir -p -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR=$work/runtime
  unset DBUS_SESSION_BUS_ADDRESS QT_ACCESSIBILITY QT_LINUX_ACCESSIBILITY_ALWAYS_ON
  # A bus that starts no services: nothing on it answers for accessibility.
  cat >"$work/plain-bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work/runtime</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
EOF
  dbus-daemon --config-file="$work/plain-bus.conf" --fork --print-address=1 --print-pid=1 >"$work/plain-bus"
  plain_bus=$(sed -n 1p "$work/plain-bus")
  session_pids+=("$(sed -n 2p "$work/plain-bus")")
  [ "${1:-}" = a11y ] || return 0
  dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$work/a11y-bus"
  a11y_bus=$(sed -n 1p "$work/a11y-bus")
  session_pids+=("$(sed -n 2p "$work/a11y-bus")")
  # Without the display it leaves no mark on the screen that programs in the plain session would follow.
  env -u DISPLAY DBUS_SESSION_BUS_ADDRESS="$a11y_bus" /usr/libexec/at-spi-bus-launcher --launch-immediately \
    >/dev/null 2>&1 &
  session_pids+=($!)
  # Until it owns its name, a program asking for the accessibility bus would have the session bus start
  # a launcher of its own, which sees the display.
  for _ in $(seq 200); do
    DBUS_SESSION_BUS_ADDRESS=$a11y_bus dbus-send --session --print-reply --dest=org.freedesktop.DBus \
      /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null |
      grep -q 'boolean true' && return 0
    sleep 0.05
  done
  echo "the accessibility bus did not start" >&2
  exit 1
}

session_end() {
  kill "${session_pids[@]}" 2>/dev/null || true
  rm -rf "$work"
}
