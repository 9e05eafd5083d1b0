# The window's size in the live measurements (sourced by
# tools/measure-live.sh and tools/live/measure-screen.sh, with $here the
# tree). QV_LIVE_SIZE=WIDTHxHEIGHT starts the program with its client area
# at that size (layout units, pixels under Xvfb) on a display large enough;
# without it the window has its first size. Either way the clicks and the
# screen's reads are placed by the program's own layout rule for the size
# the window really has (tools/live/window-places).

# Before the display is made: a screen that holds the window.
live_display_size() {
    [ -n "${QV_LIVE_SIZE:-}" ] || return 0
    case $QV_LIVE_SIZE in
        [0-9]*x[0-9]*) ;;
        *) echo "QV_LIVE_SIZE must be WIDTHxHEIGHT, as 1920x1080" >&2; exit 2 ;;
    esac
    live_w=${QV_LIVE_SIZE%%x*}
    live_h=${QV_LIVE_SIZE#*x}
    case $live_w$live_h in
        *[!0-9]*) echo "QV_LIVE_SIZE must be WIDTHxHEIGHT, as 1920x1080" >&2; exit 2 ;;
    esac
    if [ "$live_w" -lt 770 ] || [ "$live_w" -gt 8000 ] || [ "$live_h" -lt 485 ] || [ "$live_h" -gt 8000 ]; then
        echo "QV_LIVE_SIZE must be from 770x485 to 8000x8000" >&2
        exit 2
    fi
    : "${QUARVIX_XVFB_SCREEN:=$((live_w + 64))x$((live_h + 64))x24}"
    export QUARVIX_XVFB_SCREEN
}

# In the folder the program starts in: the view options to measure with
# (QV_LIVE_VIEW: persistence, XY), with the window's place and size when
# QV_LIVE_SIZE is given.
live_view_file() {
    [ -n "${QV_LIVE_VIEW:-}" ] && cp "$QV_LIVE_VIEW" Quarvix.view
    [ -n "${QV_LIVE_SIZE:-}" ] || return 0
    if [ -f Quarvix.view ]; then
        grep -v '^window\.' Quarvix.view > Quarvix.view.new || true
        mv Quarvix.view.new Quarvix.view
    fi
    printf 'window.x=0\nwindow.y=0\nwindow.width=%s\nwindow.height=%s\nwindow.maximised=0\n' \
        "${QV_LIVE_SIZE%%x*}" "${QV_LIVE_SIZE#*x}" >> Quarvix.view
}

# Once the window $wid is up: builds the placer and reads the window's size;
# sets live_scale (window pixels per screen unit).
live_places() {
    [ -x ./window-places ] ||
        c++ -O2 -I"$here/src" "$here/tools/live/window-places.cpp" "$here/src/screen/ScreenScale.cpp" \
            -o window-places || { echo "cannot build the window placer" >&2; exit 2; }
    eval "$(xdotool getwindowgeometry --shell "$wid" | grep -E '^(WIDTH|HEIGHT)=[0-9]+$')"
    live_win_w=$WIDTH
    live_win_h=$HEIGHT
    live_scale=$(./window-places "$live_win_w" "$live_win_h" | sed -n 's/^scale //p')
    echo "window ${live_win_w} x ${live_win_h}, ${live_scale} pixels per screen unit"
}

# place X Y [X Y]...: the window's places of those of the first layout.
place() { ./window-places "$live_win_w" "$live_win_h" "$@" | grep -v '^scale'; }
