#!/usr/bin/env bash
# Tries the whole program without a GPS unit: sets up (Debian packages as root
# when missing, configure, build), starts the sample data server on 127.0.0.1,
# lays out a sample unit in a temporary folder and opens the program's
# sign-in window in the simulator. When the program ends, the server stops and
# the unit's tree is printed.
#
# Usage: tools/run-simulator.sh [--family tomtom|garmin|navman] [--build DIR]
#   --family  the sample unit (TomTom by default)
#   --build   the build folder (default: build/ in the repository)
# shellcheck source-path=SCRIPTDIR
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
family=tomtom
build="$repo/build"
while [ $# -gt 0 ]; do
  case "$1" in
    --family) family=${2:?famille}; shift 2 ;;
    --build) build=${2:?dossier}; shift 2 ;;
    -h | --help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "Option inconnue : $1" >&2; exit 2 ;;
  esac
done
case "$family" in
  tomtom | garmin | navman) ;;
  *) echo "Famille inconnue : $family (tomtom, garmin ou navman)" >&2; exit 2 ;;
esac

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Aucun affichage graphique (DISPLAY) : lancez ce script depuis une session de bureau." >&2
  exit 1
fi

# Packages (installed as root when missing) and the build, as for the whole project.
bash "$repo/scripts/setup.sh" "$build"
sim="$build/tools/gps-tarvel-sim"
server="$build/tools/sample-server"

# shellcheck source=sample_server_lib.sh
. "$here/sample_server_lib.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/gps-tarvel-essai.XXXXXX")
trap stop_sample_server_process EXIT
start_sample_server_process "$server" "$work/port" --log "$work/serveur.log"
port=$SAMPLE_SERVER_PORT

drives=()
while read -r drive; do drives+=(--drive "$drive"); done < <(bash "$here/sample-unit.sh" "$family" "$work/appareil")
if [ "$family" = navman ]; then
  note="F: ne porte que la marque TomTom : la fenêtre d'identification ne connaît pas les Mio/Navman,
le téléchargement trouve l'appareil Mio/Navman sur E:."
else
  note="L'appareil est le lecteur amovible E:."
fi

cat <<EOF

Serveur de données d'exemple : http://127.0.0.1:$port/
Appareil d'exemple ($family) : $work/appareil
$note
Comptes d'exemple à saisir dans la fenêtre d'identification :
  login demo     mot de passe tarvel    (page GABARIT, puis les droits d'utilisation)
  login direct   mot de passe tarvel2   (directement aux droits d'utilisation)
  login expire   mot de passe au choix  (abonnement échu)
Tout autre identifiant est refusé.

EOF

bypass_proxy_for_loopback
status=0
"$sim" --server "http://127.0.0.1:$port/" "${drives[@]}" || status=$?
stop_sample_server_process

echo
echo "Contenu de l'appareil d'exemple après la session :"
(cd "$work/appareil" && find . -type f -printf '  %P (%s octets)\n' | LC_ALL=C sort)
exit "$status"
