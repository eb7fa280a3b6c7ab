#!/bin/sh
# A private print server for tests: `cups_fixture.sh start DIR` runs cupsd on the socket
# DIR/cups.sock with one printer, "LumoraTestPdf" (the default), whose jobs land unchanged as
# DIR/out/job-<n>.pdf; `cups_fixture.sh wait DIR` returns once the server has done every job it
# took; `cups_fixture.sh stop DIR` ends that server. Clients find it through
# CUPS_SERVER=DIR/cups.sock. Exit status 77 when no print server can run here.
# The waits below end on what they wait for; their bounds, far beyond any real wait, only keep a
# server that is stuck from hanging the run.
set -u
cmd="$1"
dir="$2"
if [ "$cmd" = stop ]; then
  [ -f "$dir/cupsd.pid" ] && kill "$(cat "$dir/cupsd.pid")" 2>/dev/null
  exit 0
fi
if [ "$cmd" = wait ]; then
  export CUPS_SERVER="$dir/cups.sock"
  lpstat=$(command -v lpstat || echo /usr/bin/lpstat)
  i=0
  while :; do
    left=$("$lpstat" -o 2>&1) || { echo "$left"; exit 1; }
    [ -z "$left" ] && exit 0
    i=$((i + 1))
    if [ $i -gt 6000 ]; then echo "jobs not done: $left"; exit 1; fi
    sleep 0.02
  done
fi
cupsd=/usr/sbin/cupsd
lpadmin=$(command -v lpadmin || echo /usr/sbin/lpadmin)
[ -x "$cupsd" ] && [ -x "$lpadmin" ] || { echo "cupsd or lpadmin not installed"; exit 77; }
mkdir -p "$dir/spool" "$dir/cache" "$dir/state" "$dir/logs" "$dir/out" "$dir/ppd" "$dir/bin/backend" || exit 77
# The server's programs, with the test backend in place of the system's.
for d in /usr/lib/cups/*; do
  [ "$(basename "$d")" = backend ] || ln -sf "$d" "$dir/bin/"
done
cat > "$dir/bin/backend/lumtest" <<'EOS'
#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct lumtest "Unknown" "Lumora test"'; exit 0; fi
out="${DEVICE_URI#lumtest:}"
# Written under another name first: a job's file shows only whole.
if [ -n "${6:-}" ]; then cat "$6" > "$out/job-$1.part"; else cat > "$out/job-$1.part"; fi
mv "$out/job-$1.part" "$out/job-$1.pdf"
EOS
chmod 755 "$dir/bin/backend/lumtest" "$dir/bin/backend" "$dir/bin"
cat > "$dir/cupsd.conf" <<EOS
Listen $dir/cups.sock
LogLevel warn
<Location />
  Order allow,deny
  Allow all
</Location>
EOS
{
  echo "ServerRoot $dir"
  echo "ServerBin $dir/bin"
  echo "RequestRoot $dir/spool"
  echo "CacheDir $dir/cache"
  echo "StateDir $dir/state"
  echo "TempDir $dir/spool"
  echo "ErrorLog $dir/logs/error_log"
  echo "AccessLog $dir/logs/access_log"
  echo "PageLog $dir/logs/page_log"
  # cupsd refuses to run jobs as root; the backend then runs as lp and writes into out/.
  if [ "$(id -u)" = 0 ] && id lp >/dev/null 2>&1; then echo "User lp"; echo "Group lp"; fi
} > "$dir/cups-files.conf"
chmod 755 "$dir"
chmod 777 "$dir/out"
"$cupsd" -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" > "$dir/logs/stdout" 2>&1 &
echo $! > "$dir/cupsd.pid"
i=0
while [ ! -S "$dir/cups.sock" ]; do
  i=$((i + 1))
  if [ $i -gt 1200 ] || ! kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null; then
    echo "cupsd did not start:"; cat "$dir/logs/stdout" "$dir/logs/error_log" 2>/dev/null
    kill "$(cat "$dir/cupsd.pid")" 2>/dev/null
    exit 77
  fi
  sleep 0.1
done
export CUPS_SERVER="$dir/cups.sock"
"$lpadmin" -p LumoraTestPdf -v "lumtest:$dir/out" -E >/dev/null 2>&1 && "$lpadmin" -d LumoraTestPdf >/dev/null 2>&1 || {
  echo "lpadmin could not add the test printer"; kill "$(cat "$dir/cupsd.pid")"; exit 77; }
exit 0
