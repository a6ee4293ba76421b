#!/usr/bin/env bash
# Printing on any printer: section 1 of the slide show printed through the
# lpt1 script "LPT2PDF - - | lp" reaches a CUPS queue as the PDF of its three
# binder pages. The print server is the test's own: a cupsd on a free port
# of 127.0.0.1 with its own configuration, spool, cache and logs, and a queue
# that writes each job to a file here. It is stopped by its pid however the
# test ends; the machine's own cupsd and /etc/cups are never used.
#
#   cups_print.sh PRINT_CAPTURE LPT2PDF KELVUE_DIR
set -u
print_capture=$(realpath "$1")
lpt2pdf=$(realpath "$2")
kelvue=$(realpath "$3")

skip() {
  echo "SKIP: $*"
  exit 77
}
PATH=$PATH:/usr/sbin:/sbin
for tool in cupsd lp lpadmin lpstat pdfinfo pdftotext; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (packages cups, cups-client, poppler-utils)"
done
# The pass-through filter of the test's queue (cups-core-drivers).
filter=/usr/lib/cups/filter/gziptoany
[[ -x $filter ]] || skip "CUPS's filter $filter is not installed"

work=$(mktemp -d /tmp/kelvue-cups-XXXXXX)
# The filter runs as the print server's user and reads the spool from here.
chmod 755 "$work"
cupsd_pid=
cleanup() {
  if [[ -n $cupsd_pid ]]; then
    kill -TERM "$cupsd_pid" 2>/dev/null
    for ((i = 0; i < 50; i++)); do
      kill -0 "$cupsd_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$cupsd_pid" 2>/dev/null
    wait "$cupsd_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
  echo "FAIL: $*"
  [[ -f $work/log/error_log ]] && tail -n 20 "$work/log/error_log"
  exit 1
}

# The client commands read no configuration of the machine's.
mkdir -p "$work"/{conf,client,spool,tmp,state,cache,log,out}
export CUPS_SERVERROOT=$work/client

# A port nothing listens on; the server is ours only while its pid lives.
port=
for ((try = 0; try < 20; try++)); do
  candidate=$((20000 + RANDOM % 40000))
  (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null && continue
  port=$candidate
  break
done
[[ -n $port ]] || skip "no free port found on 127.0.0.1"
server=127.0.0.1:$port

cat >"$work/conf/cupsd.conf" <<CONF
Listen $server
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
{
  echo "FileDevice Yes"
  echo "ServerRoot $work/conf"
  echo "RequestRoot $work/spool"
  echo "TempDir $work/tmp"
  echo "StateDir $work/state"
  echo "CacheDir $work/cache"
  echo "AccessLog $work/log/access_log"
  echo "ErrorLog $work/log/error_log"
  echo "PageLog $work/log/page_log"
  # As root the server runs its filters as lp, never as root.
  if [[ $(id -u) -eq 0 ]]; then
    echo "User lp"
    echo "Group lp"
    echo "SystemGroup root"
  fi
} >"$work/conf/cups-files.conf"

cupsd -f -c "$work/conf/cupsd.conf" -s "$work/conf/cups-files.conf" </dev/null >"$work/log/cupsd.out" 2>&1 &
cupsd_pid=$!
running=
for ((i = 0; i < 100; i++)); do
  kill -0 "$cupsd_pid" 2>/dev/null || break
  if lpstat -h "$server" -r 2>/dev/null | grep -q "scheduler is running"; then
    running=1
    break
  fi
  sleep 0.1
done
if [[ -z $running ]]; then
  why=$(cat "$work/log/cupsd.out" "$work/log/error_log" 2>/dev/null | grep -v '^W ' | head -n 1)
  skip "cupsd cannot start here${why:+: $why}"
fi

# A queue that writes each job to a file, the PDF passed through unchanged.
cat >"$work/kit.ppd" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "KIT.PPD"
*Manufacturer: "VELNORA"
*Product: "(Kit PDF file)"
*ModelName: "VELNORA kit PDF file"
*ShortNickName: "VELNORA kit PDF file"
*NickName: "VELNORA kit PDF file"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 gziptoany"
*OpenUI *PageSize: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: Letter
*PageRegion Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
PPD
printed=$work/out/printed.pdf
lpadmin -h "$server" -p kit -E -v "file://$printed" -P "$work/kit.ppd" 2>"$work/log/lpadmin.err" ||
  fail "lpadmin could not make the queue: $(grep -v deprecated "$work/log/lpadmin.err")"

# The lpt1 entry: the printout on standard input, its PDF into the queue.
cat >"$work/lpt1" <<SCRIPT
#!/bin/sh
export CUPS_SERVERROOT="$work/client"
"$lpt2pdf" - - | lp -h "$server" -d kit -t "VELNORA printout"
SCRIPT
chmod +x "$work/lpt1"
"$print_capture" "$kelvue" --printer "$work/lpt1" 1 || fail "printing section 1 through the lpt1 script failed"

done=
for ((i = 0; i < 300; i++)); do
  if lpstat -h "$server" -W completed -o kit 2>/dev/null | grep -q '^kit-1 ' &&
     [[ -z $(lpstat -h "$server" -o kit 2>/dev/null) ]]; then
    done=1
    break
  fi
  sleep 0.1
done
[[ -n $done ]] || fail "the job did not complete: $(lpstat -h "$server" -o kit 2>&1)"
[[ -s $printed ]] || fail "the queue wrote nothing to $printed"
pages=$(pdfinfo "$printed" 2>&1 | sed -n 's/^Pages: *//p')
[[ $pages == 3 ]] || fail "the printed PDF has ${pages:-no} pages, not 3: $(pdfinfo "$printed" 2>&1 | head -n 1)"
footers=$(pdftotext "$printed" - | grep -o 'PAGE 01-0[0-9]' | tr '\n' ' ')
[[ $footers == "PAGE 01-01 PAGE 01-02 PAGE 01-03 " ]] || fail "pages in the printed PDF: $footers"
echo "cups: section 1 printed through lp as a PDF of 3 pages"
