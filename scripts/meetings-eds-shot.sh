#!/bin/bash
# Takes the picture of the Meetings tab fed by the desktop's calendars: Evolution Data Server's
# own services on a session bus of its own, over a home of its own holding two local calendars
# (meetings of today, tomorrow, a declined one and a weekly one), and the running panel on an X
# server of its own, into docs/meetings-eds.png (or the folder given). Needs the build, Xvfb,
# dbus-daemon and Evolution Data Server.
set -u
HERE=$(cd "$(dirname "$0")/.." && pwd)
B=${BUILD:-$HERE/build}
OUT=${1:-$HERE/docs}
LIBEXEC=/usr/libexec
for p in evolution-source-registry evolution-calendar-factory; do
  [ -x $LIBEXEC/$p ] || { echo "Evolution Data Server is not installed (no $LIBEXEC/$p)"; exit 1; }
done
R=$(mktemp -d)
mkdir -p $R/{home,cfg/evolution/sources,data/evolution/calendar/system,data/evolution/calendar/work-calendar,cache,run,shots}
chmod 700 $R/run
export HOME=$R/home XDG_CONFIG_HOME=$R/cfg XDG_DATA_HOME=$R/data XDG_CACHE_HOME=$R/cache XDG_RUNTIME_DIR=$R/run
export TZ=Europe/Berlin LANG=C.UTF-8 LC_ALL=C.UTF-8 GSETTINGS_BACKEND=memory

# Times around now, on whole quarter hours, in UTC.
now=$(date +%s)
base=$(( now / 900 * 900 ))
at() { date -u -d "@$(( base + $1 ))" +%Y%m%dT%H%M%SZ; }
tomorrow=$(( $(date -d "tomorrow 10:00" +%s) - base ))
event() { # uid title start-offset minutes extra
  printf 'BEGIN:VEVENT\r\nUID:%s\r\nDTSTAMP:%s\r\nSUMMARY:%s\r\nDTSTART:%s\r\nDTEND:%s\r\n%bEND:VEVENT\r\n' \
    "$1" "$(at 0)" "$2" "$(at $3)" "$(at $(( $3 + $4 * 60 )))" "${5:-}"
}
calendar() { printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Ombrel pictures//EN\r\n'; cat; printf 'END:VCALENDAR\r\n'; }
{
  event standup "Standup" 600 15 'LOCATION:https://acme.zoom.us/j/1\r\n'
  event pitch "Vendor pitch" 5400 60 'ATTENDEE;PARTSTAT=DECLINED:mailto:me@example.org\r\n'
  event roadmap "Roadmap check-in" $tomorrow 60 'LOCATION:https://meet.google.com/abc-defg-hij\r\n'
  event weekly "Weekly sync" $(( 7200 - 86400 )) 30 'RRULE:FREQ=WEEKLY;COUNT=5\r\n'
} | calendar > $R/data/evolution/calendar/system/calendar.ics
{
  event review "Design review" 3600 60 'LOCATION:https://meet.google.com/xyz-abcd-efg\r\n'
  event lunch "Lunch with Ana" 10800 60
  event offsite "Team offsite" $(( tomorrow + 3 * 86400 )) 180
} | calendar > $R/data/evolution/calendar/work-calendar/calendar.ics
cat > $R/cfg/evolution/sources/work-calendar.source <<EOS
[Data Source]
DisplayName=Work
Enabled=true
Parent=local-stub

[Calendar]
BackendName=local
Color=#e01b24
Selected=true
EOS
cat > $R/cfg/evolution/sources/me-identity.source <<EOS
[Data Source]
DisplayName=me@example.org
Enabled=true
Parent=

[Mail Identity]
Address=me@example.org
EOS
# The address books' service does not run here.
cat > $R/cfg/evolution/sources/birthdays.source <<EOS
[Data Source]
DisplayName=Birthdays & Anniversaries
Enabled=false
Parent=contacts-stub

[Calendar]
BackendName=contacts
EOS

cat > $R/bus.conf <<EOS
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$R/run</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
EOS
dbus-daemon --config-file=$R/bus.conf --nofork --print-address=4 4> $R/bus-address &
BUSPID=$!
for s in $(seq 1 50); do [ -s $R/bus-address ] && break; sleep 0.1; done
export DBUS_SESSION_BUS_ADDRESS=$(head -1 $R/bus-address)
$LIBEXEC/evolution-source-registry > $R/registry.log 2>&1 &
REGPID=$!
$LIBEXEC/evolution-calendar-factory --keep-running --backend-per-process=0 > $R/calendars.log 2>&1 &
CALPID=$!
has_name() { dbus-send --session --dest=org.freedesktop.DBus --print-reply /org/freedesktop/DBus \
  org.freedesktop.DBus.NameHasOwner string:$1 2>/dev/null | grep -q 'boolean true'; }
for s in $(seq 1 100); do
  has_name org.gnome.evolution.dataserver.Sources5 && has_name org.gnome.evolution.dataserver.Calendar8 && break
  sleep 0.2
done

. "$HERE/scripts/xvfb-display.sh"

$B/ombrel -NotchDataDir $R/appdata -feature.meetings YES -NotchForceExpanded YES -NotchTab meetings \
  -NotchSnapshotTo $R/shots/meetings -NotchSnapshotAfter 6 > $R/app.log 2>&1 &
APP=$!
for s in $(seq 1 60); do [ -n "$(ls $R/shots/meetings 2>/dev/null)" ] && break; sleep 0.5; done
sleep 0.5
kill $APP; wait $APP 2>/dev/null
kill $CALPID $REGPID; wait $CALPID $REGPID 2>/dev/null
kill $XPID $BUSPID; wait $XPID $BUSPID 2>/dev/null
mkdir -p "$OUT"
cp "$R/shots/meetings/00-Ombrel Notch.png" "$OUT/meetings-eds.png" && echo "$OUT/meetings-eds.png" || cat $R/app.log
rm -rf "$R"
