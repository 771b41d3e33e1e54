# shellcheck shell=bash source-path=SCRIPTDIR/..
# Shared by the end-to-end scripts: the real program under Wine, driven by
# e2e_driver, with checks, file comparisons and screenshots.
#
#   source e2e/lib.sh
#   e2e_init <quorrel.exe> <e2e_driver.exe>   # temp folder, Wine, cleanup trap
#   e2e_package "$tmp/pkg"                    # a package copy with the exe inside
#   e2e_start "$tmp/pkg" "$tmp/elsewhere"     # start it, wait for the window
#   must click "$CAPTION" english             # a driver step the rest depends on
#   ...
#   e2e_end 0                                 # the program has ended with code 0
#   e2e_finish                                # summary and exit code
#
# Uses the Wine and display it is run in (`wine-env.sh run`, as the CTest
# fixtures do) and makes its own otherwise.

CAPTION="Quorrel v1.11 by Pelvar"
# shellcheck disable=SC2034  # for the scripts that source this file
TITLE="quorrel"  # the message boxes' caption: the program file's name

e2e_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
failures=0
launcher_pid=""
launcher_log=""

ok() { echo "ok:   $*"; }
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# The run's screenshot folder, made if missing and emptied of earlier
# pictures; `out` is its full path.
screenshot_folder() {  # folder
  out=$1
  mkdir -p "$out"
  out=$(realpath "$out")
  rm -f "$out"/*.png
}
info() { echo "info: $*"; }

# The driver, its output on stdout. It prints each command before it runs
# it, so a failure with nothing printed means Wine did not get it started
# (seen once on a loaded machine); that is tried once more.
drive() {
  local said rc=0
  said=$(mktemp -p "$tmp")
  { wine "$driver" "$@" | tee "$said"; rc=${PIPESTATUS[0]}; } || true
  if [[ $rc -ne 0 && ! -s $said ]]; then
    echo "info: the driver ended with $rc before its first step; once more" >&2
    rc=0
    wine "$driver" "$@" || rc=$?
  fi
  rm -f "$said"
  return "$rc"
}

# A driver step that the rest of the run builds on: when it fails there is
# nothing sensible left to check.
must() {
  if ! drive "$@"; then
    fail "driver step failed: $*"
    drive texts "$CAPTION" 2>/dev/null || true
    e2e_finish
  fi
}

e2e_init() {  # quorrel.exe e2e_driver.exe
  if [[ $# -lt 2 ]]; then
    echo "usage: $0 <quorrel.exe> <e2e_driver.exe> ..." >&2
    exit 2
  fi
  exe=$(realpath "$1")
  driver=$(realpath "$2")
  tmp=$(mktemp -d)
  trap e2e_cleanup EXIT
  # shellcheck source=scripts/wine-env.sh
  source "$e2e_root/scripts/wine-env.sh"
}

e2e_cleanup() {
  e2e_kill
  quorrel_wine_cleanup 2>/dev/null || true
  rm -rf "$tmp"
}

# Screen to X coordinates: Wine's virtual desktop is an X window of its own.
# shellcheck disable=SC2034  # read by the scripts that source this file
desktop_origin() {  # -> desk_x desk_y
  local xinfo
  desk_x=0 desk_y=0
  if xinfo=$(xwininfo -name "Default - Wine desktop" 2>/dev/null); then
    desk_x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$xinfo")
    desk_y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$xinfo")
  fi
}

# Unix path -> the Windows path the program sees: Wine maps / to drive Z:.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# A copy of the demo package with the exe inside.
e2e_package() {  # folder
  cp -r "$e2e_root/demo/package" "$1"
  cp "$exe" "$1/quorrel.exe"
}

# Starts the package's exe from another working folder, without waiting for
# its window (a start-up error box comes before it).
e2e_launch() {  # package-folder working-folder
  mkdir -p "$2"
  launcher_log="$tmp/launcher-$(date +%s%N).log"
  drive start "$1/quorrel.exe" "$2" -- wait-exit 240000 >"$launcher_log" 2>&1 &
  launcher_pid=$!
}

# Starts it and waits for the main window. The launcher owns the
# process and reports its exit code in its log when it ends.
e2e_start() {  # package-folder working-folder
  e2e_launch "$@"
  e2e_expect_window "the main window shows" "no main window \"$CAPTION\""
}

# Waits for the window "$CAPTION" of the program just started: says so, or
# fails with the launcher's log and ends the script.
e2e_expect_window() {  # ok-text fail-text
  if drive wait-window "$CAPTION" 60000 >/dev/null; then
    ok "$1"
  else
    fail "$2"
    cat "$launcher_log"
    e2e_finish
  fi
}

# Waits for the started program to end; checks its exit code.
e2e_end() {  # expected-code
  local rc=0 code
  wait "$launcher_pid" || rc=$?
  launcher_pid=""
  code=$(awk '/^exit code / {print $3}' "$launcher_log" | tr -d '\r')
  if [[ $rc -eq 0 && $code == "$1" ]]; then
    ok "the program ended with exit code $1"
  else
    fail "the program did not end with exit code $1 (driver exit $rc)"
    cat "$launcher_log"
  fi
}

# Starts a package's program with /restore on a game folder, from another
# working folder, and waits for the restore window.
e2e_start_restore() {  # package-folder game
  e2e_start_restore_line "\"$(winpath "$1")\\quorrel.exe\" /restore \"$(winpath "$2")\""
}

# Starts a whole command line, as Windows starts an uninstall entry, from
# another working folder, and waits for the restore window.
e2e_start_restore_line() {  # command-line
  mkdir -p "$tmp/elsewhere"
  launcher_log="$tmp/launcher-$(date +%s%N).log"
  drive start-command "$1" "$tmp/elsewhere" -- wait-exit 240000 >"$launcher_log" 2>&1 &
  launcher_pid=$!
  e2e_expect_window "the restore window shows" "no restore window for $1"
}

# The rows of the restore window's list, without their numbers.
restore_rows() { drive items "$CAPTION" ListBox 0 | tr -d '\r' | sed -n 's/^[* ] *[0-9]* //p'; }

# Ends a program that is still running, so that no window of it is left to
# confuse the next test.
e2e_kill() {
  [[ -n $launcher_pid ]] || return 0
  if kill -0 "$launcher_pid" 2>/dev/null; then
    local winpid
    winpid=$(awk '/^started / {print $NF}' "$launcher_log" 2>/dev/null | tr -d '\r')
    [[ -n $winpid ]] && wine taskkill /f /pid "$winpid" >/dev/null 2>&1
    kill "$launcher_pid" 2>/dev/null || true
    wait "$launcher_pid" 2>/dev/null || true
  fi
  launcher_pid=""
}

# The smallest rectangle holding the named windows, in Wine's screen
# coordinates, as "left top right bottom"; nothing when none of them shows.
windows_rect() {  # caption...
  local l=99999 t=99999 r=-1 b=-1 x y w h caption
  for caption in "$@"; do
    read -r _ x y w h < <(drive window-rect "$caption" | grep '^window ') || continue
    ((x < l)) && l=$x
    ((y < t)) && t=$y
    ((x + w > r)) && r=$((x + w))
    ((y + h > b)) && b=$((y + h))
  done
  ((r < 0)) || echo "$l $t $r $b"
}

# The screen cropped to the windows with these captions, as <name>.png in
# $out ($tmp holds the whole screen; desk_x, desk_y from desktop_origin).
shot() {  # name caption...
  local name=$1 rect l t r b
  shift
  rect=$(windows_rect "$@")
  # Let the last change paint.
  sleep 0.7
  import -display "$DISPLAY" -window root "$tmp/screen.png"
  if [[ -z $rect ]]; then
    fail "$name.png: none of the windows ($*) found"
    return
  fi
  read -r l t r b <<<"$rect"
  convert "$tmp/screen.png" -crop "$((r - l))x$((b - t))+$((l + desk_x))+$((t + desk_y))" \
    +repage "$out/$name.png"
  ok "$out/$name.png ($((r - l)) x $((b - t)))"
}

# Checks that a visible control of the window shows the text.
expect_text() {  # caption text
  if drive expect-text "$1" "$2" >/dev/null; then
    ok "\"$1\" shows \"$2\""
  else
    fail "\"$1\" does not show \"$2\""
    drive texts "$1" || true
  fi
}

# Waits for a message box, checks its whole text (lines and all) and presses
# a button.
expect_box() {  # caption text button
  local out text
  out=$(drive answer "$1" "$3" 10000) || true
  # The driver prints "message: <text>", which may run over several lines,
  # then "press ...".
  text=$(sed -n '/^message: /,/^press "/p' <<<"$out" | sed '$d' | sed '1s/^message: //')
  if [[ $text == "$2" ]]; then
    ok "box \"$1\": \"$2\", answered \"$3\""
  else
    fail "expected the box \"$1\" with \"$2\", answered \"$3\""
    echo "$out"
    # Out of the way, so that the run can go on.
    drive answer "$1" "$3" 1000 >/dev/null 2>&1 || true
  fi
}

# enabled|disabled, checked|unchecked of the control with that text.
control_state() {  # caption text
  local line
  line=$(drive state "$1" "$2" | tail -n 1)
  local enabled=enabled checked=unchecked
  [[ $line == *" disabled "* ]] && enabled=disabled
  [[ $line == *" checked "* ]] && checked=checked
  echo "$enabled $checked"
}

expect_state() {  # caption text "enabled|disabled [checked|unchecked]"
  local got
  got=$(control_state "$1" "$2")
  if [[ $got == "$3"* ]]; then
    ok "\"$2\" is $3"
  else
    fail "\"$2\" is $got, expected $3"
  fi
}

# Checks that a file holds a line matching a pattern (grep's).
expect_in_file() {  # file pattern what
  if grep -q -- "$2" "$1" 2>/dev/null; then
    ok "$3"
  else
    fail "not so: $3 (no \"$2\" in ${1#"$tmp"/})"
  fi
}

# Checks that nothing of that name exists.
expect_absent() {  # path what
  if [[ -e $1 ]]; then
    fail "$2 exists: ${1#"$tmp"/}"
  else
    ok "no $2"
  fi
}

# Byte-for-byte comparison of an installed file with where it came from.
same_file() {  # installed expected what
  if [[ ! -f $1 ]]; then
    fail "$3: ${1#"$tmp"/} is missing"
  elif cmp -s "$1" "$2"; then
    ok "$3: ${1#"$tmp"/} = ${2#"$tmp"/}"
  else
    fail "$3: ${1#"$tmp"/} differs from ${2#"$tmp"/}"
  fi
}

# A line of the package's setup.ini, without its CR, as UTF-8.
setup_line() {  # package-folder line-number
  sed -n "${2}p" "$1/setup.ini" | tr -d '\r' | iconv -f CP1252 -t UTF-8
}

e2e_finish() {
  e2e_kill
  if ((failures > 0)); then
    echo "$(basename "$0"): $failures check(s) failed"
    exit 1
  fi
  echo "$(basename "$0"): all checks passed"
  exit 0
}
