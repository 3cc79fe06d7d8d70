#!/usr/bin/env bash
# The program installed into a prefix of its own (cmake --install), as the
# desktop meets it: its entry and its document type are where the desktop
# looks (the shared MIME database built over the prefix recognises a native
# document by its name and by its header, and names the entry as the
# document's program), and the installed program starts from there with its
# resources, on a display with a window manager, shows the new-document
# dialog, whose OK button makes its first document window, and ends with
# Ctrl+Q, status 0. Each wait has a deadline.
#
# usage: install_test.sh BUILD_DIR SOURCE_DIR   (under xvfb-run and with_wm.sh)
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
program=""
cleanup() {
  if [ -n "$program" ] && kill -0 "$program" 2>/dev/null; then kill "$program" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share
[ -x "$prefix/bin/spirelle" ] || fail "no program in bin"
[ -f "$share/spirelle/strings/Product.strings" ] || fail "no resources in share/spirelle"
[ -f "$share/spirelle/Spirelle Swatches.csv" ] || fail "no swatch palette"
[ -d "$share/spirelle/Templates" ] || fail "no templates folder"
[ ! -e "$share/spirelle/desktop" ] || fail "the desktop's sources went into the resources"
desktop=$share/applications/spirelle.desktop
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
grep -qx 'Exec=spirelle %F' "$desktop" || fail "the entry does not take files"
grep -qx 'MimeType=application/x-spirelle;' "$desktop" || fail "the entry does not name the document type"
for size in 16 32 48 256; do
  [ -f "$share/icons/hicolor/${size}x${size}/apps/spirelle.png" ] || fail "no ${size} pixel icon"
  [ -f "$share/icons/hicolor/${size}x${size}/mimetypes/application-x-spirelle.png" ] || fail "no ${size} pixel document icon"
done

# The desktop's view of the prefix: its MIME database and entries.
export XDG_DATA_HOME=$share XDG_DATA_DIRS=$share:/usr/share XDG_CURRENT_DESKTOP=GNOME
update-mime-database "$share/mime"
update-desktop-database "$share/applications"
# A native document written by hand: the header follows a carriage return.
printf '\r%%%%SpirelleFileFormat: 4.2\r\r%%InfoBegin\r' > "$work/named.spirelle"
cp "$work/named.spirelle" "$work/no_extension"
printf 'plain words\n' > "$work/plain"
type_of() { xdg-mime query filetype "$1"; }
[ "$(type_of "$work/named.spirelle")" = application/x-spirelle ] || fail "the extension is not recognised"
[ "$(type_of "$work/no_extension")" = application/x-spirelle ] || fail "the header is not recognised"
[ "$(type_of "$work/plain")" = text/plain ] || fail "a plain text counts as a document"
[ "$(xdg-mime query default application/x-spirelle)" = spirelle.desktop ] || fail "the document's program is not the entry"

# The installed program, with empty folders of its own and no resources
# named: it finds them beside itself.
unset SPIRELLE_RESOURCES
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME"
export LSAN_OPTIONS="suppressions=$source/tests/lsan.supp"
export FONTCONFIG_FILE=$source/tests/support/fonts.conf
(cd "$work" && exec "$prefix/bin/spirelle") 2>"$work/stderr" &
program=$!
# The new-document dialog opens by itself; its OK button (bottom right,
# 80 x 24 at a 12-point margin) makes a blank document from the default
# set-up.
dialog=""
for _ in $(seq 1 600); do
  dialog=$(xdotool search --onlyvisible --name '^New Document$' 2>/dev/null | head -1 || true)
  [ -n "$dialog" ] && break
  kill -0 "$program" 2>/dev/null || { cat "$work/stderr" >&2; fail "the program ended before showing a window"; }
  sleep 0.05
done
[ -n "$dialog" ] || { cat "$work/stderr" >&2; fail "no new-document dialog within 30 s"; }
# The new document's window, named from the resources' texts.
window=""
for _ in $(seq 1 600); do
  if [ -z "$window" ] && eval "$(xdotool getwindowgeometry --shell "$dialog" 2>/dev/null)" && [ -n "${WIDTH:-}" ]; then
    xdotool mousemove --window "$dialog" $((WIDTH - 52)) $((HEIGHT - 24)) click 1 2>/dev/null || true
  fi
  window=$(xdotool search --onlyvisible --name '^Untitled' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.2
  kill -0 "$program" 2>/dev/null || { cat "$work/stderr" >&2; fail "the program ended before showing a window"; }
  sleep 0.05
done
[ -n "$window" ] || { cat "$work/stderr" >&2; fail "no document window within 30 s"; }
head -c 26 "$XDG_STATE_HOME/spirelle/launches" 2>/dev/null | grep -q '^%%SpirelleLaunchStatistics' ||
  fail "no launch statistics in the state folder"
# Ctrl+Q, typed again while the program runs on (a key may reach the
# display before the focus has moved).
status=""
for attempt in 1 2 3; do
  xdotool windowactivate --sync "$window" key --clearmodifiers ctrl+q 2>/dev/null || true
  for _ in $(seq 1 200); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$program" 2>/dev/null || break
done
if kill -0 "$program" 2>/dev/null; then fail "Ctrl+Q did not end the program"; fi
set +e
wait "$program"
status=$?
set -e
program=""
[ "$status" = 0 ] || { cat "$work/stderr" >&2; fail "the program ended with status $status"; }
echo "installed program: ok"
