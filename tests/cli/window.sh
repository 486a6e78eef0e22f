# Once the command runs, another process of the same user learns nothing of a
# --key-env key: the value is blanked in main's first statements, before the
# command opens or waits on anything, the process cannot be attached to, and
# a tracer that was there from the start makes it refuse to read any key.
# Run as a user other than root, whom nothing stops; skipped where no such
# user can run the built command.
. "$(dirname "$0")/lib.sh"

PROBE=$5
chmod 755 "$WORK"
cp "$PROBE" "$WORK/probe"
chmod 755 "$WORK/probe"
mkdir watch
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  if ! command -v useradd >/dev/null || ! command -v setpriv >/dev/null; then
    echo "window.sh: no useradd or setpriv to leave root with: skipped"
    finish
  fi
  user=tfwatch$$
  if ! useradd -M -N -s /usr/sbin/nologin "$user" 2>/dev/null; then
    echo "window.sh: useradd failed: skipped"
    finish
  fi
  trap 'userdel "$user" 2>/dev/null; rm -rf "$WORK"' EXIT
  as_user=(setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")" --clear-groups)
  chown "$user" watch
  if ! "${as_user[@]}" "$TWOFISH" --version >/dev/null 2>&1; then
    echo "window.sh: $user cannot run the built command from here: skipped"
    finish
  fi
fi
"${as_user[@]}" "$WORK/probe" "$TWOFISH" "$WORK/watch" 2>err.txt
RC=$?
if [ "$RC" -eq 77 ]; then
  echo "window.sh: ptrace is not allowed here: skipped"
  finish
fi
expect_status 0 "the probe: $(cat err.txt)"

finish
