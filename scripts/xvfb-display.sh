# Sourced by the picture scripts: starts an X server of its own (its process in XPID), with its
# display number written under the folder $R, and points DISPLAY and Qt at it.
exec 3> $R/display
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
XPID=$!
for s in $(seq 1 50); do [ -s $R/display ] && break; sleep 0.1; done
export DISPLAY=:$(head -1 $R/display)
export QT_QPA_PLATFORM=xcb
