#!/usr/bin/env bash
# The desktop test: the program's real windows under an X server of its own.
# For a Mio/Navman unit (no timed phase) and a Garmin unit (25-second phase), it
# starts the sample data server and the simulator, types the login and the
# password, clicks the zones and buttons where the windows have them, pages
# through the notices, presses "Installer", waits for the end screen, checks
# the unit's tree file by file and byte for byte against the server, presses
# "Quitter" and checks that the program ends. Screenshots of every window go
# to OUTDIR; with UPDATE_SCREENSHOTS=1 the Garmin run's also go to
# docs/screenshots/.
#
# Usage: run_desktop_test.sh SIM SERVER OUTDIR
# shellcheck source-path=SCRIPTDIR
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
SIM=${1:?simulator}
SERVER=${2:?sample server}
OUTDIR=${3:?output folder}
mkdir -p "$OUTDIR"
OUTDIR=$(cd "$OUTDIR" && pwd)

# shellcheck source=../../tools/sample_server_lib.sh
. "$repo/tools/sample_server_lib.sh"
# shellcheck source=desktop_lib.sh
. "$here/desktop_lib.sh"

for tool in Xvfb xdotool xprop import md5sum curl cmp; do
  if ! command -v "$tool" >/dev/null; then
    echo "Outil manquant : $tool"
    echo "0 passed, 1 failed"
    exit 1
  fi
done
# The program refuses to start without a network interface besides loopback.
if ! grep -qv '^ *lo:' <(tail -n +3 /proc/net/dev); then
  echo "Aucune interface réseau hors boucle locale : le programme refuserait de démarrer."
  echo "0 passed, 1 failed"
  exit 1
fi

bypass_proxy_for_loopback
export LC_ALL=C.UTF-8

trap stop_all EXIT
if ! start_xvfb "$OUTDIR/display"; then
  echo "Xvfb n'a pas démarré"
  echo "0 passed, 1 failed"
  exit 1
fi

# Control rectangles of the windows, in twips: left top width height.
IDENTIF_LOGIN="2235 810 4815 435"        # Identif.Text3
IDENTIF_PASSWORD="3315 1365 3735 435"    # Identif.Text4
IDENTIF_VALIDER="990 2070 1515 975"      # Identif.Label18
GAB_HAUTEUR="4275 2640 525 240"          # gab.Text1
GAB_TONNAGE="4275 3090 525 240"          # gab.Text2
GAB_SUIVANT="4515 3735 2490 1005"        # gab.Label661(1)
DROITS_SUIVANT="4950 3465 2490 510"      # Droits.Label613(0)
DROITS_INSTALLER="5070 3480 1995 1005"   # Droits.Label612(0)
TELECHARGE_QUITTER="2415 3090 2355 1185" # Telecharge.Label100(1)
IDENTIF_TITLE='^GPS LA TARVEL - IDENTIFICATION$'

passed=0
failed=0
CASE_DIR=
SIM_PID=

case_failed() {
  echo "  ÉCHEC : $*"
  screenshot root "$CASE_DIR/echec-ecran.png" || true
  local w
  for w in $(dialog_windows "$SIM_PID"); do
    screenshot "$w" "$CASE_DIR/echec-message-$w.png" || true
  done
  if [ -n "$SIM_PID" ] && kill -0 "$SIM_PID" 2>/dev/null; then
    kill "$SIM_PID" 2>/dev/null || true
    wait "$SIM_PID" 2>/dev/null || true
  fi
  return 1
}

# No message box may be on screen on this road.
check_no_dialog() {
  local boxes
  boxes=$(dialog_windows "$SIM_PID")
  if [ -n "$boxes" ]; then
    case_failed "boîte de message inattendue ($1)"
    return 1
  fi
  if ! kill -0 "$SIM_PID" 2>/dev/null; then
    case_failed "le simulateur s'est arrêté ($1)"
    return 1
  fi
}

log_has() { grep -q -- "$2" "$1"; }

sim_ended() { ! kill -0 "$SIM_PID" 2>/dev/null; }

# Equal captures twice in a row: the window has settled.
LAST_PIXELS=
window_settled() {
  local now
  now=$(window_pixels_sum "$1")
  if [ -n "$now" ] && [ "$now" = "$LAST_PIXELS" ]; then
    return 0
  fi
  LAST_PIXELS=$now
  return 1
}

# The window shows something else than the capture given.
window_changed() { [ "$(window_pixels_sum "$1")" != "$2" ]; }

# Counts how often the window's content changes, up to a number of changes.
wait_changes() {
  local window=$1 count=$2 before now seen=0 deadline=$((SECONDS + $3))
  before=$(window_pixels_sum "$window")
  while [ "$seen" -lt "$count" ]; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    now=$(window_pixels_sum "$window")
    if [ "$now" != "$before" ]; then
      seen=$((seen + 1))
      before=$now
    fi
    sleep 0.2
  done
}

# Compares the unit's tree with the expected list, then each downloaded file
# with the bytes the server serves for it.
check_tree() {
  local unit=$1 expected=$2 account=$3 actual wanted
  actual=$(cd "$unit" && find . -type f -printf '%P\n' | LC_ALL=C sort)
  wanted=$(grep -v '^#' "$expected" | cut -f1 | LC_ALL=C sort)
  if [ "$actual" != "$wanted" ]; then
    echo "  Arborescence de l'appareil différente de l'attendue :"
    diff <(echo "$wanted") <(echo "$actual") | sed -n 's/^[<>]/    &/p'
    return 1
  fi
  local bad=0 path remote url
  while IFS=$'\t' read -r path remote; do
    case "$path" in '#'* | '') continue ;; esac
    [ "$remote" = "-" ] && continue
    remote=${remote//\{compte\}/$account}
    url="${SERVER_URL}${remote// /%20}"
    if ! curl -sf --noproxy '*' "$url" | cmp -s - "$unit/$path"; then
      echo "  Contenu différent de celui du serveur : $path"
      bad=1
    fi
  done < "$expected"
  return "$bad"
}

# run_case NAME FAMILY LOGIN PASSWORD EXPECTED VIA_GAB
run_case() {
  local name=$1 family=$2 login=$3 password=$4 expected=$5 via_gab=$6
  stop_started
  CASE_DIR="$OUTDIR/$name"
  rm -rf "$CASE_DIR"
  mkdir -p "$CASE_DIR/runtime"
  chmod 700 "$CASE_DIR/runtime"
  echo "== $name"

  local log="$CASE_DIR/serveur.log"
  if ! start_sample_server "$SERVER" "$log" "$CASE_DIR/port"; then
    echo "  ÉCHEC : le serveur d'exemple n'a pas démarré"
    return 1
  fi
  local drives=() drive
  while read -r drive; do drives+=(--drive "$drive"); done \
    < <(bash "$repo/tools/sample-unit.sh" "$family" "$CASE_DIR/unit")

  QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$CASE_DIR/runtime" \
    "$SIM" --server "$SERVER_URL" "${drives[@]}" >"$CASE_DIR/sim.log" 2>&1 &
  SIM_PID=$!
  STARTED_PIDS+=("$SIM_PID")

  # Sign-in window.
  local identif
  identif=$(timeout 30 xdotool search --sync --all --onlyvisible --pid "$SIM_PID" --name "$IDENTIF_TITLE" \
    2>/dev/null | head -n1)
  [ -n "$identif" ] || { case_failed "fenêtre d'identification absente"; return 1; }
  note "fenêtre d'identification : $identif"
  wait_for 20 log_has "$log" ' listing.asp$' || { case_failed "page d'accueil non demandée"; return 1; }
  check_no_dialog "au démarrage" || return 1
  # shellcheck disable=SC2086
  type_into "$identif" $IDENTIF_LOGIN "$login"
  # shellcheck disable=SC2086
  type_into "$identif" $IDENTIF_PASSWORD "$password"
  LAST_PIXELS=
  wait_for 10 window_settled "$identif"
  screenshot "$identif" "$CASE_DIR/01-identification.png"
  local before_signin
  before_signin=$(grep -c ' listing.asp$' "$log")
  # shellcheck disable=SC2086
  click_control "$identif" $IDENTIF_VALIDER
  wait_for 20 test "$(grep -c ' listing.asp$' "$log")" -gt "$before_signin" \
    || { case_failed "identification non envoyée"; return 1; }

  local known="$identif" gab=
  if [ "$via_gab" = yes ]; then
    gab=$(wait_new_window "$SIM_PID" "$known" 20) || { case_failed "page GABARIT absente"; return 1; }
    note "page gabarit : $gab"
    known="$known $gab"
    check_no_dialog "gabarit" || return 1
    # shellcheck disable=SC2086
    type_into "$gab" $GAB_HAUTEUR "3,8"
    # shellcheck disable=SC2086
    type_into "$gab" $GAB_TONNAGE "19"
    LAST_PIXELS=
    wait_for 10 window_settled "$gab"
    screenshot "$gab" "$CASE_DIR/02-gabarit.png"
    # shellcheck disable=SC2086
    click_control "$gab" $GAB_SUIVANT
  fi
  wait_for 20 log_has "$log" ' materiel2.asp$' || { case_failed "profil non envoyé"; return 1; }

  # Terms-of-use pager: four "Suivant", then "Installer".
  local droits
  droits=$(wait_new_window "$SIM_PID" "$known" 20) || { case_failed "fenêtre des droits absente"; return 1; }
  note "fenêtre des droits : $droits"
  check_no_dialog "droits" || return 1
  LAST_PIXELS=
  wait_for 10 window_settled "$droits"
  screenshot "$droits" "$CASE_DIR/03-droits.png"
  local pager_start dx
  pager_start=$(window_pixels_sum "$droits")
  for dx in -36 -12 12 36; do
    # shellcheck disable=SC2086
    click_control "$droits" $DROITS_SUIVANT "$dx"
  done
  wait_for 10 window_changed "$droits" "$pager_start" \
    || { case_failed "« Installer » n'apparaît pas après quatre « Suivant »"; return 1; }
  LAST_PIXELS=
  wait_for 10 window_settled "$droits"
  screenshot "$droits" "$CASE_DIR/04-droits-installer.png"
  # shellcheck disable=SC2086
  click_control "$droits" $DROITS_INSTALLER

  # Download window.
  local telecharge start_download=$SECONDS
  telecharge=$(wait_new_window "$SIM_PID" "$known $droits" 20) \
    || { case_failed "fenêtre de téléchargement absente"; return 1; }
  note "fenêtre de téléchargement : $telecharge"
  if [ "$family" = garmin ]; then
    # The preparation phase's bar moves every second.
    wait_changes "$telecharge" 6 20 || { case_failed "la phase de préparation n'avance pas"; return 1; }
    screenshot "$telecharge" "$CASE_DIR/05-telechargement.png"
    check_no_dialog "préparation" || return 1
  else
    screenshot "$telecharge" "$CASE_DIR/05-telechargement.png"
  fi
  wait_for 40 log_has "$log" '^[0-9]* \(data/\)\?<compte>/' \
    || { case_failed "aucun fichier demandé"; return 1; }
  local first_file=$((SECONDS - start_download))
  note "premier fichier demandé après ${first_file} s"
  if [ "$family" = garmin ] && [ "$first_file" -lt 20 ]; then
    case_failed "phase de préparation trop courte (${first_file} s, 25 attendues)"
    return 1
  fi
  if [ "$family" != garmin ] && [ "$first_file" -gt 10 ]; then
    case_failed "premier fichier trop tard pour un appareil sans phase (${first_file} s)"
    return 1
  fi
  wait_for 90 log_has "$log" ' listing2.asp$' || { case_failed "compte rendu de fin non envoyé"; return 1; }
  LAST_PIXELS=
  wait_for 10 window_settled "$telecharge"
  screenshot "$telecharge" "$CASE_DIR/06-fin.png"
  check_no_dialog "écran de fin" || return 1
  note "téléchargement terminé en $((SECONDS - start_download)) s"

  # Checks: every request answered, nothing secret in the log or the output,
  # the unit's tree as expected.
  local refused
  refused=$(grep -v '^200 ' "$log")
  if [ -n "$refused" ]; then
    case_failed "requêtes refusées par le serveur : $(echo "$refused" | tr '\n' ' ')"
    return 1
  fi
  if grep -qF -- "$password" "$log" "$CASE_DIR/sim.log" || grep -qwF -- "$login" "$log" "$CASE_DIR/sim.log"; then
    case_failed "identifiant ou mot de passe écrit dans un journal"
    return 1
  fi
  check_tree "$CASE_DIR/unit" "$expected" "$password" || { case_failed "fichiers de l'appareil"; return 1; }
  note "arborescence et contenus conformes ($(grep -vc '^#' "$expected") fichiers)"

  # "Quitter" on the end screen ends the program.
  # shellcheck disable=SC2086
  click_control "$telecharge" $TELECHARGE_QUITTER
  if ! wait_for 20 sim_ended; then
    case_failed "le programme ne se termine pas après « Quitter »"
    return 1
  fi
  local rc=0
  wait "$SIM_PID" || rc=$?
  [ "$rc" -eq 0 ] || { case_failed "code de sortie $rc"; return 1; }
  note "programme terminé par « Quitter »"
  return 0
}

record() {
  if "$@"; then
    passed=$((passed + 1))
    echo "  OK"
  else
    failed=$((failed + 1))
  fi
}

record run_case navman navman direct tarvel2 "$here/expected-navman.tsv" no
record run_case garmin garmin demo tarvel "$here/expected-garmin.tsv" yes

if [ "${UPDATE_SCREENSHOTS:-0}" = 1 ]; then
  shots="$repo/docs/screenshots"
  mkdir -p "$shots"
  cp "$OUTDIR/garmin/01-identification.png" "$shots/identification.png"
  cp "$OUTDIR/garmin/02-gabarit.png" "$shots/gabarit.png"
  cp "$OUTDIR/garmin/04-droits-installer.png" "$shots/droits.png"
  cp "$OUTDIR/garmin/05-telechargement.png" "$shots/telechargement.png"
  cp "$OUTDIR/garmin/06-fin.png" "$shots/fin.png"
  echo "Captures copiées dans $shots"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
