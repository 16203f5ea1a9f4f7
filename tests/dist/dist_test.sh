#!/usr/bin/env bash
# Checks of Orvalis as installed: the desktop entry, the AppStream metadata, the tiling file
# type, the manual pages and the Debian package. One check a call:
#
#   dist_test.sh install   BUILD STAGE         installs BUILD into STAGE/usr
#   dist_test.sh desktop   STAGE               desktop-file-validate, and what the entry names
#   dist_test.sh appstream STAGE               appstreamcli validate --no-net
#   dist_test.sh mime      BUILD WRITE_TILING  installs BUILD into a prefix of its own, where
#                                              xdg-mime knows a saved tiling, with and
#                                              without its extension
#   dist_test.sh man       STAGE               man -l renders both pages without a warning
#   dist_test.sh package   BUILD STAGE WORK VERSION
#                                              cpack, lintian, the package's file list, dpkg -i
#                                              into an empty root, --version from there
#
# A check whose tool is missing exits 77 (ctest: skipped) with a line naming the tool and its
# Debian package; scripts/setup.sh installs them all.
set -euo pipefail
# These checks start many small programs and none of them draws: a GL driver preloaded for
# the suite's GL tests (the sanitizer run does that) would only slow every start.
unset LD_PRELOAD

app_id=org.orvalis.Orvalis
mime_type=application/x-orvalis-tiling

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# need TOOL PACKAGE: skip the check when TOOL is not on the path.
need() {
  if ! command -v "$1" > /dev/null 2>&1; then
    echo "SKIPPED: $1 is not installed (Debian package $2; scripts/setup.sh installs it)"
    exit 77
  fi
}

# clean OUTPUT WHAT: fail when a validator said anything at all.
clean() {
  if [[ -n "$1" ]]; then
    printf '%s\n' "$1" >&2
    fail "$2"
  fi
}

check="$1"
shift
case "$check" in
  install)
    build="$1" stage="$2"
    rm -rf "$stage"
    cmake --install "$build" --prefix "$stage/usr" > /dev/null
    ;;

  desktop)
    need desktop-file-validate desktop-file-utils
    share="$1/usr/share"
    entry="$share/applications/$app_id.desktop"
    clean "$(desktop-file-validate "$entry" 2>&1)" "desktop-file-validate $entry"
    grep -qx "Exec=orvalis %f" "$entry" || fail "the entry does not pass the file to orvalis"
    grep -qx "MimeType=$mime_type;" "$entry" || fail "the entry does not claim $mime_type"
    # What the entry names is installed: the type it opens and its icon.
    grep -q "type=\"$mime_type\"" "$share/mime/packages/orvalis.xml" ||
      fail "orvalis.xml does not define $mime_type"
    icon="$(sed -n 's/^Icon=//p' "$entry")"
    [[ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ]] || fail "no scalable icon $icon"
    for png in "$share"/icons/hicolor/*x*/apps/"$icon".png; do
      size="$(basename "$(dirname "$(dirname "$png")")")"
      [[ "$(file -b "$png")" == *"PNG image data, ${size/x/ x }"* ]] ||
        fail "$png is not a $size PNG: $(file -b "$png")"
    done
    ;;

  appstream)
    need appstreamcli appstream
    metainfo="$1/usr/share/metainfo/$app_id.metainfo.xml"
    output="$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1)" ||
      { printf '%s\n' "$output" >&2; fail "appstreamcli validate $metainfo"; }
    # Success is one line; anything more is a warning, an info or a hint.
    [[ "$(grep -cv '^\s*$' <<< "$output")" -eq 1 ]] ||
      { printf '%s\n' "$output" >&2; fail "appstreamcli has remarks on $metainfo"; }
    ;;

  mime)
    need update-mime-database shared-mime-info
    need xdg-mime xdg-utils
    # Outside a desktop session xdg-mime asks File::MimeInfo's mimetype, which reads the
    # shared MIME database; file(1) would not know the type.
    need mimetype libfile-mimeinfo-perl
    build="$1" write_tiling="$2"
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    # An install of its own: the shared staged one stays as the install rules left it.
    cmake --install "$build" --prefix "$work/usr" > /dev/null
    share="$work/usr/share"
    update-mime-database "$share/mime"
    "$write_tiling" "$work/star.til"
    cp "$work/star.til" "$work/star"
    printf 'SPHERICAL\n' > "$work/notes"
    # The staged database alone, no desktop's own detection, nothing of the user's.
    mkdir "$work/home"
    query() {
      env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION \
        -u GNOME_DESKTOP_SESSION_ID XDG_DATA_DIRS="$share" XDG_DATA_HOME="$work/home" \
        xdg-mime query filetype "$1"
    }
    for name in star.til star; do
      type="$(query "$work/$name")"
      [[ "$type" == "$mime_type" ]] || fail "xdg-mime: $name is '$type', not $mime_type"
    done
    type="$(query "$work/notes")"
    [[ "$type" != "$mime_type" ]] || fail "xdg-mime takes a text file for a tiling"
    ;;

  man)
    need man man-db
    for page in orvalis orvalis-convert; do
      file="$1/usr/share/man/man1/$page.1.gz"
      [[ -f "$file" ]] || fail "no manual page $file"
      errors="$(mktemp)"
      text="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2> "$errors")" ||
        { cat "$errors" >&2; fail "man -l $file"; }
      clean "$(cat "$errors")" "man -l $file warns"
      rm -f "$errors"
      grep -q "^NAME" <<< "$text" || fail "$page: no NAME section"
      grep -q "^ *$page - " <<< "$text" || fail "$page: the NAME line does not name $page"
    done
    ;;

  package)
    need lintian lintian
    need dpkg-shlibdeps dpkg-dev
    build="$1" stage="$2" work="$3" version="$4"
    rm -rf "$work"
    mkdir -p "$work"
    cpack --config "$build/CPackConfig.cmake" -B "$work" > "$work/cpack.log" 2>&1 ||
      { cat "$work/cpack.log" >&2; fail "cpack"; }
    deb=("$work"/orvalis_"$version"_*.deb)
    [[ -f "${deb[0]}" ]] || fail "cpack made no orvalis_${version}_*.deb"
    deb="${deb[0]}"

    # lintian warns when run as root; its findings are what count.
    lintian --fail-on error --no-tag-display-limit "$deb" > "$work/lintian.log" 2>&1 ||
      { cat "$work/lintian.log" >&2; fail "lintian reports errors on $(basename "$deb")"; }

    grep -q "^ Depends: .*libqt6widgets6" <(dpkg-deb -I "$deb") ||
      fail "the package's dependencies do not come from its libraries"

    # The package holds exactly what the install rules install.
    (cd "$stage" && find . -type f | sed 's|^\./|/|' | sort) > "$work/installed.txt"
    dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./|/|' | sort > "$work/packaged.txt"
    diff -u "$work/installed.txt" "$work/packaged.txt" > "$work/files.diff" ||
      { cat "$work/files.diff" >&2; fail "the package's files differ from the installed ones"; }

    # Into an empty root: as root with dpkg itself (its dependencies are the host's), else
    # unpacked.
    root="$work/root"
    if [[ $(id -u) -eq 0 ]]; then
      mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/log"
      touch "$root/var/lib/dpkg/status"
      dpkg --root="$root" --force-depends --log="$work/dpkg.log" -i "$deb" > "$work/dpkg.out" 2>&1 ||
        { cat "$work/dpkg.out" >&2; fail "dpkg -i into an empty root"; }
      grep -q "^Status: install ok installed" "$root/var/lib/dpkg/status" ||
        fail "dpkg does not record orvalis as installed"
    else
      dpkg-deb -x "$deb" "$root"
    fi
    for program in orvalis-convert orvalis; do
      said="$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/$program" --version)" ||
        fail "$program --version from the installed package"
      [[ "$said" == "$program $version" ]] || fail "$program --version says '$said'"
    done
    usage="$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/orvalis" --help)" ||
      fail "orvalis --help from the installed package"
    [[ "$usage" == "Usage: orvalis [options] [FILE.til]"* ]] || fail "orvalis --help says '$usage'"
    ;;

  *)
    echo "Unknown check '$check'" >&2
    exit 2
    ;;
esac
