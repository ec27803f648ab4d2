#!/bin/bash
# Takes the pictures of the tray, downloads, clipboard, translate and text grab pages from the
# running panel on an X server of its own, with sample files in a home of its own, into docs/
# (or the folder given). Needs the build, Xvfb and ImageMagick.
set -u
HERE=$(cd "$(dirname "$0")/.." && pwd)
B=${BUILD:-$HERE/build}
OUT=${1:-$HERE/docs}
R=$(mktemp -d)
mkdir -p $R/{home,cfg,data,run,pics,dl,files,modes,bin,shots}
chmod 700 $R/run
export HOME=$R/home XDG_CONFIG_HOME=$R/cfg XDG_DATA_HOME=$R/home/.local/share XDG_RUNTIME_DIR=$R/run TZ=Europe/Berlin LANG=C.UTF-8 LC_ALL=C.UTF-8
unset DBUS_SESSION_BUS_ADDRESS
. "$HERE/scripts/xvfb-display.sh"

# Files for the tray and the downloads.
convert -size 640x420 gradient:'#1e8cc8-#f0c878' $R/files/Beach.jpg
convert -size 640x420 gradient:'#3c285a-#dc5a78' $R/files/Sketch.png
printf '%%PDF-1.4\n' > "$R/files/Quarterly report 2025.pdf"
echo "Notes" > $R/files/Notes.txt
echo "x" > $R/files/Budget.xlsx
$B/ombrel -NotchDataDir $R/data tray add $R/files/Beach.jpg "$R/files/Quarterly report 2025.pdf" $R/files/Notes.txt $R/files/Sketch.png $R/files/Budget.xlsx
i=0
for n in invoice-2025-04.pdf holiday-photos.zip setup-tool.AppImage "Meeting notes from the planning session.docx" podcast-episode-42.mp3 wallpaper.png; do
  echo x > "$R/dl/$n"; touch -d "-$((i*37)) minutes" "$R/dl/$n"; i=$((i+1))
done
# Apertium's French to English pair, answering as it would.
touch $R/modes/fra-eng.mode $R/modes/eng-fra.mode $R/modes/spa-eng.mode
cat > $R/bin/apertium <<'EOS'
#!/bin/sh
cat >/dev/null
echo "The meeting is moved to Thursday at ten o'clock."
EOS
chmod +x $R/bin/apertium
convert -size 1100x150 xc:white -font DejaVu-Sans -pointsize 30 -fill black \
  -annotate +30+55 'Flight LH 2034 departs 14:25 from gate B12' -annotate +30+110 'Boarding closes 20 minutes before departure' $R/pics/grab.png

shot() { # name tab seconds extra...
  local name=$1 tab=$2 after=$3; shift 3
  PATH=$R/bin:$PATH $B/ombrel -NotchDataDir $R/data -NotchDownloadsDir $R/dl -NotchApertiumModes $R/modes \
    -NotchForceExpanded YES -NotchTab $tab -NotchSnapshotTo $R/shots/$name -NotchSnapshotAfter $after "$@" > $R/$name.log 2>&1 &
  local app=$!
  if [ $name = clipboard ]; then
    sleep 2
    for t in "https://example.org/docs/getting-started" '{"name": "Ombrel", "tabs": 12}' "Thanks for the quick reply!
I'll send the files tomorrow." "DE89 3704 0044 0532 0130 00" "1735689600"; do
      $B/test-tools/clipboard_copy_child clipboard "$t" > /dev/null & c=$!; sleep 0.7; kill $c; wait $c 2>/dev/null
    done
  fi
  for s in $(seq 1 60); do [ -n "$(ls $R/shots/$name 2>/dev/null)" ] && break; sleep 0.5; done
  sleep 0.5
  kill $app; wait $app 2>/dev/null
}
shot tray tray 3
shot downloads downloads 3
shot clipboard clipboard 7
shot translate translate 4 -NotchTranslateText "La réunion est déplacée à jeudi à dix heures."
shot textgrab textGrab 5 -NotchTextGrabFile $R/pics/grab.png
kill $XPID; wait $XPID 2>/dev/null
for name in tray downloads clipboard translate textgrab; do
  cp "$R/shots/$name/00-Ombrel Notch.png" "$OUT/$name.png" && echo "$OUT/$name.png" || cat $R/$name.log
done
rm -rf "$R"
