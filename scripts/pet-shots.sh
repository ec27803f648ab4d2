#!/bin/bash
# Takes the pictures of the pets from the running app on an X server of its own, with a home of
# its own, into docs/ (or the folder given): the pet tab by day, at night and at Christmas, and
# the cat on the closed island. Needs the build, Xvfb and ImageMagick.
set -u
HERE=$(cd "$(dirname "$0")/.." && pwd)
B=${BUILD:-$HERE/build}
OUT=${1:-$HERE/docs}
R=$(mktemp -d)
mkdir -p $R/{home,cfg,data,run,shots}
chmod 700 $R/run
export HOME=$R/home XDG_CONFIG_HOME=$R/cfg XDG_DATA_HOME=$R/home/.local/share XDG_RUNTIME_DIR=$R/run TZ=Europe/Berlin LANG=C.UTF-8 LC_ALL=C.UTF-8
unset DBUS_SESSION_BUS_ADDRESS
. "$HERE/scripts/xvfb-display.sh"
# The pet feature on, both pets, no welcome.
mkdir -p $R/cfg/Tolvane
cat > $R/cfg/Tolvane/Ombrel.conf <<'EOS'
[General]
feature.pet=true
feature.note=true
feature.todos=true
onboardingDone=true
petAnimals="[\"cat\",\"dog\"]"
notchTabs="[\"home\",\"pet\"]"
knownNotchTabs="[\"home\",\"routines\",\"reminders\",\"meetings\",\"media\",\"mirror\",\"shortcuts\",\"clipboard\",\"currency\",\"calculator\",\"translate\",\"textGrab\",\"toggles\",\"breaks\",\"tray\",\"downloads\",\"agents\",\"note\",\"todos\",\"pet\",\"assistant\"]"
EOS

shot() { # name seconds extra...
  local name=$1 after=$2; shift 2
  $B/ombrel -NotchDataDir $R/data -NotchSnapshotTo $R/shots/$name -NotchSnapshotAfter $after "$@" > $R/$name.log 2>&1 &
  local app=$!
  for s in $(seq 1 60); do [ -n "$(ls $R/shots/$name 2>/dev/null)" ] && break; sleep 0.5; done
  sleep 0.5
  kill $app; wait $app 2>/dev/null
}
shot pet-day 4 -NotchForceExpanded YES -NotchTab pet -NotchPetHour 12 -NotchPetTheme plain
shot pet-night 4 -NotchForceExpanded YES -NotchTab pet -NotchPetHour 23 -NotchPetTheme plain -NotchPetPose sleep
shot pet-christmas 4 -NotchForceExpanded YES -NotchTab pet -NotchPetHour 18 -NotchPetTheme christmas
sed -i 's/^petAnimals=.*/petAnimals="[\\"cat\\"]"\npetInNotch=true/' $R/cfg/Tolvane/Ombrel.conf
shot pet-notch 6
kill $XPID; wait $XPID 2>/dev/null
for name in pet-day pet-night pet-christmas pet-notch; do
  cp "$R/shots/$name/00-Ombrel Notch.png" "$OUT/$name.png" && echo "$OUT/$name.png" || cat $R/$name.log
done
# The closed island is a strip at the top of the panel's window.
convert "$OUT/pet-notch.png" -crop 748x48+0+0 +repage "$OUT/pet-notch.png"
rm -rf "$R"
