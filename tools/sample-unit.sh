#!/usr/bin/env bash
# Lays out a sample GPS unit in a folder and prints the simulator's --drive
# values for it, one a line.
# Usage: tools/sample-unit.sh garmin|tomtom|navman DIR
#
#   garmin  E: a Garmin unit ("Garmin\GarminDevice.xml") with an earlier
#           installation in "Garmin\poi\" (Tarvel-Ancien.gpi and korv.gpi, which
#           the download clears, and Autre-liste.gpi, which it keeps).
#   tomtom  E: a TomTom unit ("tomtom.ico") with the map folder
#           "Western_and_Central_Europe\" and a later candidate "Europe_2GB\".
#   navman  E: a Mio/Navman unit ("Source.txt", "Navman\POIs\" holding an older
#           Tarvel-Charge.csv), and F: a drive with a TomTom marker: the sign-in
#           window only knows the Garmin and TomTom markers, while the download's
#           own scan finds the Mio/Navman unit on E: first.
set -euo pipefail

family=${1:-}
dir=${2:-}
if [ -z "$family" ] || [ -z "$dir" ]; then
  echo "Usage : $0 garmin|tomtom|navman DOSSIER" >&2
  exit 2
fi
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

case "$family" in
  garmin)
    mkdir -p "$dir/E/Garmin/poi"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<Device><Model><Description>nuvi (exemple)</Description></Model></Device>\n' \
      > "$dir/E/Garmin/GarminDevice.xml"
    printf 'ancienne installation\n' > "$dir/E/Garmin/poi/Tarvel-Ancien.gpi"
    printf 'ancienne base\n' > "$dir/E/Garmin/poi/korv.gpi"
    printf 'fichier de l utilisateur\n' > "$dir/E/Garmin/poi/Autre-liste.gpi"
    echo "E:removable:$dir/E"
    ;;
  tomtom)
    mkdir -p "$dir/E/Western_and_Central_Europe" "$dir/E/Europe_2GB"
    printf '\0\0\1\0' > "$dir/E/tomtom.ico"
    echo "E:removable:$dir/E"
    ;;
  navman)
    mkdir -p "$dir/E/Navman/POIs" "$dir/F"
    printf 'Mio (exemple)\n' > "$dir/E/Source.txt"
    printf 'ancienne liste\n' > "$dir/E/Navman/POIs/Tarvel-Charge.csv"
    printf '\0\0\1\0' > "$dir/F/tomtom.ico"
    echo "E:removable:$dir/E"
    echo "F:removable:$dir/F"
    ;;
  *)
    echo "Famille inconnue : $family (garmin, tomtom ou navman)" >&2
    exit 2
    ;;
esac
