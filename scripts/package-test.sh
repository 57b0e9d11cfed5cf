#!/usr/bin/env bash
# Builds the Debian packages and tries them on a clean Debian bookworm made with
# debootstrap. The server package installs with apt; its service starts the way its
# systemd unit runs it (no systemd in a chroot: User=, Environment=, WorkingDirectory=,
# ExecStartPre= and ExecStart= are read from the installed unit and run with
# chroot --userspec) and answers GET /health with the database up, first on a new
# database, then on the same one after the README's administration commands made an
# operator, who logs in, over curl and with the installed host, which opens the Retorno
# screen. The client's programs and libraries run there; both packages purge.
# Needs root and the Debian mirror. Every wait is bounded; the chroot goes away at the end.
#   scripts/package-test.sh [BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
mirror=${RETORNO_DEBIAN_MIRROR:-http://deb.debian.org/debian}
began=$SECONDS

say() { echo "package-test: $*"; }
die() {
  say "FAILED after $((SECONDS - began)) s: $*"
  exit 1
}
[ "$(id -u)" -eq 0 ] || die "debootstrap and chroot need root"

# The Debian packages install under /usr, whatever the build folder was configured with.
cmake -S . -B "$build" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j "$(nproc)" >"$build/package-build.log" 2>&1 || {
  grep -A5 -m3 FAILED "$build/package-build.log" || tail -20 "$build/package-build.log"
  die "build"
}
rm -rf "$build/packages"
(cd "$build" && timeout 600 cpack -G DEB >cpack.log 2>&1) || {
  tail -20 "$build/cpack.log"
  die "cpack"
}
server_deb=$(ls "$build"/packages/retorno-server_*.deb)
client_deb=$(ls "$build"/packages/retorno-client_*.deb)
say "built $(basename "$server_deb") and $(basename "$client_deb")"
# The unit's keys, where systemd's analyser is at hand (the programs it names are not
# installed here: that complaint is left out).
if command -v systemd-analyze >/dev/null; then
  complaints=$(systemd-analyze verify "$build/packaging/retorno-server.service" 2>&1 |
    grep -v 'is not executable: No such file' || true)
  [ -z "$complaints" ] || die "systemd-analyze verify: $complaints"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/retorno-package-test.XXXXXX")
root=$work/root
server_pid=""
cleanup() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill -KILL "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  if mountpoint -q "$root/proc" 2>/dev/null; then
    umount "$root/proc" 2>/dev/null || umount -l "$root/proc"
  fi
  # --one-file-system: never into a mount left behind.
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -m 755 "$root"
say "debootstrap bookworm from $mirror"
timeout 600 debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 || {
  tail -20 "$work/debootstrap.log"
  die "debootstrap"
}
mount -t proc proc "$root/proc"
mkdir -p "$root/root/debs"
cp "$server_deb" "$client_deb" "$root/root/debs/"

in_root() { timeout 300 chroot "$root" "$@"; }
apt_install() {
  DEBIAN_FRONTEND=noninteractive in_root apt-get install -y -q --no-install-recommends "$@" \
    >"$work/apt.log" 2>&1 || {
    tail -20 "$work/apt.log"
    die "apt-get install $*"
  }
}
in_root apt-get update -q >"$work/apt.log" 2>&1 || {
  tail -20 "$work/apt.log"
  die "apt-get update"
}
apt_install "/root/debs/$(basename "$server_deb")"
say "retorno-server installed with its dependencies"

# What the postinst made.
in_root getent passwd retorno >/dev/null || die "no retorno user"
state=$(in_root stat -c '%U:%G %a' /var/lib/retorno) || die "no /var/lib/retorno"
[ "$state" = "retorno:retorno 750" ] || die "/var/lib/retorno is $state, not retorno:retorno 750"
# shellcheck disable=SC2016 # dpkg-query's own field syntax
conffiles=$(in_root dpkg-query -W -f='${Conffiles}' retorno-server)
[[ $conffiles == *" /etc/retorno/retorno.conf "* ]] || die "/etc/retorno/retorno.conf is not a conffile"

# The service as its unit describes it.
unit_file=$(in_root dpkg -L retorno-server | grep '/systemd/system/retorno-server.service$') ||
  die "no systemd unit in the package"
unit() { sed -n "s/^$1=//p" "$root$unit_file"; }
# A command line of the unit without systemd's prefixes ("-", "+", "@", ...).
exec_line() {
  local line=$1
  while [[ $line == [-+@!:]* ]]; do line=${line:1}; done
  echo "$line"
}
user=$(unit User)
[ -n "$user" ] || die "the unit names no User="
group=$(unit Group)
# Numbers: the names are the chroot's.
uid=$(in_root id -u "$user") || die "no user $user"
gid=$(in_root getent group "${group:-$user}" | cut -d: -f3) || die "no group ${group:-$user}"
home=$(in_root getent passwd "$user" | cut -d: -f6)
directory=$(unit WorkingDirectory)
# shellcheck disable=SC2207 # the unit's assignments are plain words
environment=($(unit Environment))
# Port 0: the server picks a free one and prints it, the machine's 8200 may be taken.
environment+=("HOME=$home" "PATH=/usr/sbin:/usr/bin:/sbin:/bin" "RETORNO_SERVER_PORT=0")
as_service=(chroot --userspec="$uid:$gid" "$root" env -i ${directory:+-C "$directory"}
  "${environment[@]}")

start_service() {
  local pre
  while IFS= read -r pre; do
    # shellcheck disable=SC2046 # the unit's command lines are plain words
    timeout 60 "${as_service[@]}" $(exec_line "$pre") >>"$work/service.log" 2>&1 ||
      die "ExecStartPre=$pre: $(tail -3 "$work/service.log")"
  done < <(unit ExecStartPre)
  : >"$work/serve.log"
  # shellcheck disable=SC2046
  "${as_service[@]}" $(exec_line "$(unit ExecStart)") >>"$work/serve.log" 2>&1 &
  server_pid=$!

  local deadline=$((SECONDS + 30)) health=""
  port=""
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$server_pid" 2>/dev/null || die "the server stopped: $(tail -5 "$work/serve.log")"
    # The address it prints on its standard output: "retorno-server: ... ADDR:PORT".
    port=$(sed -n 's/^retorno-server: .*:\([0-9][0-9]*\).*$/\1/p' "$work/serve.log")
    if [ -n "$port" ]; then
      health=$(curl -sS --max-time 5 "http://127.0.0.1:$port/health" 2>/dev/null) || health=""
      case $health in *'"database":true'*) break ;; esac
    fi
    sleep 0.2
  done
  case $health in *'"database":true'*) ;; *) die "no healthy answer on /health within 30 s: '$health'; $(tail -5 "$work/serve.log")" ;; esac
  say "$1: GET /health answers $health"
}

stop_service() {
  kill -TERM "$server_pid"
  local deadline=$((SECONDS + 10))
  while kill -0 "$server_pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
  kill -0 "$server_pid" 2>/dev/null && die "the server did not stop on SIGTERM within 10 s"
  wait "$server_pid" || die "the server exited with status $? on SIGTERM"
  server_pid=""
}

in_root test ! -e /var/lib/retorno/receber.db || die "a database before the first start"
start_service "first start, new database"
stop_service
# The administration as the README gives it, as the service's user on its settings: the
# first day's receivables, then an operator, who then logs in to the service.
examples=/usr/share/doc/retorno-server/examples/primeiro-dia
password=$(head -c 18 /dev/urandom | base64)
admin() {
  timeout 60 "${as_service[@]}" RETORNO_OPERATOR_PASSWORD="$password" \
    retorno-server "$@" --config /etc/retorno/retorno.conf >>"$work/admin.log" 2>&1 ||
    die "retorno-server $*: $(tail -3 "$work/admin.log")"
}
for kind in tipos-baixa tipos-ajuste empresas filiais bancos contas clientes boletos; do
  admin carregar "$kind" "$examples/$kind.csv"
done
admin operador incluir PACOTE --nome "Teste do pacote" --empresas 01

apt_install "/root/debs/$(basename "$client_deb")"

start_service "second start, existing database"
login=$(curl -sS --max-time 30 -H 'Content-Type: application/json' \
  -d '{"jsonrpc":"2.0","id":1,"method":"Login","params":["PACOTE","'"$password"'"]}' \
  "http://127.0.0.1:$port/rpc") || die "POST /rpc Login"
[[ $login == *'"token":"'[!\"]* ]] || die "Login answers ${login:0:200}"
say "the operator made with retorno-server operador logs in"
# The installed host logs in, loads the module from its tree and opens the Retorno screen.
timeout 60 chroot "$root" env -i PATH=/usr/bin:/bin HOME=/root QT_QPA_PLATFORM=offscreen \
  RETORNO_PASSWORD="$password" retorno-host --server "127.0.0.1:$port" --operador PACOTE \
  --empresa 01 --filial 0001 --abrir-retorno --screenshot /root/retorno.png \
  >"$work/host.log" 2>&1 || die "retorno-host: $(tail -5 "$work/host.log")"
# The picture's "Windows" text names the open child windows.
tr -d '\0' <"$root/root/retorno.png" | grep -a 'WindowsRetorno' >/dev/null ||
  die "retorno-host's screenshot shows no Retorno window"
say "the installed retorno-host opens the Retorno screen"
stop_service

# The client: its programs run and every library they load is found.
version="$(dpkg-deb -f "$client_deb" Version)"
for program in retorno retorno-host retorno-server; do
  says=$(in_root env -i PATH=/usr/bin:/bin HOME=/root QT_QPA_PLATFORM=offscreen "$program" --version) ||
    die "$program --version"
  [ "$says" = "$program $version" ] || die "$program --version says '$says'"
done
in_root dpkg -L retorno-server retorno-client | while IFS= read -r file; do
  case $file in *.so | */bin/*) ;; *) continue ;; esac
  # Links are left out: ldd would take $ORIGIN from the link's folder, not the program's.
  if [ ! -f "$root$file" ] || [ -L "$root$file" ]; then continue; fi
  missing=$(in_root ldd "$file" | grep 'not found') && die "$file: $missing"
done
in_root test -f /usr/share/applications/retorno-host.desktop || die "no desktop entry"
say "retorno-client's programs run, their libraries found"

# Removal: the maintainer scripts run, the settings go with the purge, the data stays.
DEBIAN_FRONTEND=noninteractive in_root apt-get purge -y -q retorno-client retorno-server \
  >"$work/apt.log" 2>&1 || {
  tail -20 "$work/apt.log"
  die "apt-get purge"
}
in_root test ! -e /etc/retorno/retorno.conf || die "/etc/retorno/retorno.conf left after the purge"
in_root test -f /var/lib/retorno/receber.db || die "the purge took the database"
say "both purged, the database left in /var/lib/retorno"

say "passed in $((SECONDS - began)) s"
