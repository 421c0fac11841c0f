# Sourced by the test scripts: a virtual X display and a private PulseAudio
# server with a null sink, both in a private runtime folder, so tests never
# touch the user's desktop or sound.

start_test_services() {
  TEST_RUNTIME_DIR=$(mktemp -d /tmp/tessaplay-test.XXXXXX)
  chmod 700 "$TEST_RUNTIME_DIR"

  # Virtual display for the tests that start the real program window.
  local display_number=99
  while [[ -e /tmp/.X11-unix/X${display_number} || -e /tmp/.X${display_number}-lock ]]; do
    display_number=$((display_number + 1))
  done
  # -noreset: a server that resets when its last client leaves refuses the
  # next test's program for a moment.
  Xvfb ":${display_number}" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$TEST_RUNTIME_DIR/xvfb.log" 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":${display_number}"
  for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done

  # Private session bus: programs find the accessibility bus (AT-SPI) through
  # it, which it starts on demand (at-spi-bus-launcher), and with it the
  # registry; all of them end with the session bus.
  export XDG_RUNTIME_DIR="$TEST_RUNTIME_DIR"
  TEST_DBUS_PID=
  if command -v dbus-daemon >/dev/null 2>&1; then
    local bus_info
    bus_info=$(dbus-daemon --session --fork --address="unix:path=$TEST_RUNTIME_DIR/session-bus" \
      --print-address=1 --print-pid=1 2>"$TEST_RUNTIME_DIR/dbus.log") || bus_info=
    if [[ -n "$bus_info" ]]; then
      export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus_info")
      TEST_DBUS_PID=$(sed -n 2p <<<"$bus_info")
    fi
  fi

  # Private sound server with a null sink; root needs --system=false and
  # an explicit runtime path.
  export XDG_RUNTIME_DIR="$TEST_RUNTIME_DIR"
  export PULSE_RUNTIME_PATH="$TEST_RUNTIME_DIR/pulse"
  export PULSE_STATE_PATH="$TEST_RUNTIME_DIR/pulse-state"
  export HOME_BEFORE_TESTS="${HOME:-}"
  mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
  # Kept off every session bus: a server there claims the bus's one
  # PulseAudio name, and the tests' own private servers could then not
  # start. Without an address the bus library would find one through the X
  # display (autolaunch, with dbus-x11 on a desktop), hence "disabled:".
  env -u DISPLAY DBUS_SESSION_BUS_ADDRESS=disabled: \
    pulseaudio --daemonize=yes --system=false --exit-idle-time=-1 --disallow-exit=no \
    --disable-shm=yes -n \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$PULSE_RUNTIME_PATH/native" \
    --load="module-null-sink sink_name=tessaplay_null" \
    --log-target=file:"$TEST_RUNTIME_DIR/pulse.log" || true
  export PULSE_SERVER="unix:$PULSE_RUNTIME_PATH/native"
  for _ in $(seq 50); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
  pactl set-default-sink tessaplay_null >/dev/null 2>&1 || true
}

stop_test_services() {
  if [[ -n "${TEST_DBUS_PID:-}" ]]; then
    # The accessibility bus launcher that the session bus started ends with
    # it, and takes its own bus and the registry along.
    kill "$TEST_DBUS_PID" 2>/dev/null || true
    unset DBUS_SESSION_BUS_ADDRESS
  fi
  pactl exit >/dev/null 2>&1 || pkill -u "$(id -u)" -f "pulseaudio.*$TEST_RUNTIME_DIR" || true
  [[ -n "${XVFB_PID:-}" ]] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null || true
  rm -rf "$TEST_RUNTIME_DIR"
}
