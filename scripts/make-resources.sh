#!/usr/bin/env bash
# Regenerates the committed binary resources: the program icon
# (res/quorrel.ico) and the demo package (demo/package). Needs ImageMagick
# and iconv. Run it only to change them; the build uses the committed files.
set -euo pipefail
cd "$(dirname "$0")/.."

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# --- Icon: a white "Q" on a blue tile with a yellow bar, 32x32 and 16x16.
for s in 32 16; do
  r=$((s * 3 / 16))
  convert -size "${s}x${s}" xc:none \
    -fill '#1f4e9c' -stroke '#0c2a5c' -draw "roundrectangle 0,0 $((s - 1)),$((s - 1)) $r,$r" \
    -fill white -stroke none -font DejaVu-Sans-Bold -pointsize $((s * 7 / 8)) \
    -gravity center -annotate +0+0 'Q' \
    -fill '#f2b705' -draw "rectangle $((s * 5 / 8)),$((s * 11 / 16)) $((s - 2)),$((s * 13 / 16))" \
    "png32:$tmp/q$s.png"
done
convert "$tmp/q32.png" "$tmp/q16.png" res/quorrel.ico

# --- Demo package.
pkg=demo/package
rm -rf "$pkg"
mkdir -p "$pkg"/{models,maps,color,cars,sounds,tables}

# Package text files have CR LF line ends; setup.ini is code page 1252 (its
# text is ASCII), the read-me UTF-8 with a byte-order mark, which shows its
# letters the same on every player's Windows.
cp1252() { iconv -f UTF-8 -t CP1252 | sed 's/$/\r/'; }
utf8_marked() { printf '\xEF\xBB\xBF'; sed 's/$/\r/'; }

cp1252 >"$pkg/setup.ini" <<'EOF'
Demo Roadster, Quorrel Demo Team, demo@example.invalid
roadster.4ds
roadster_crash.4ds
roadster_body.tga
roadster_interior.tga
roadster_wheels.tga
EOF

utf8_marked >"$pkg/readme.txt" <<'EOF'
[deutsch]
1=Demo Roadster - Beispielpaket für Quorrel.
2=Dieses Paket enthält nur Platzhalterdateien, kein echtes Auto.
3=Es zeigt, wie ein Paket aufgebaut ist: Modelle, Texturen, Farben und Sounds.
4=Viel Spaß beim Ausprobieren!

[english]
1=Demo Roadster - sample package for Quorrel.
2=This package holds placeholder files only, not a real car.
3=It shows how a package is laid out: models, textures, colours and sounds.
4=Have fun trying it out!

[cesky]
1=Demo Roadster - ukázkový balík pro Quorrel.
2=Tento balík obsahuje jen zástupné soubory, žádné auto.
3=Ukazuje strukturu balíku: modely, textury, barvy a zvuky.

[francais]
1=Demo Roadster - paquet de démonstration pour Quorrel.
2=Ce paquet ne contient que des fichiers factices, pas une vraie voiture.
3=Il montre la structure d'un paquet : modèles, textures, couleurs et sons.
4=Amusez-vous bien à l'essayer !
EOF

placeholder() {  # folder name...
  local dir=$1
  shift
  for name in "$@"; do
    printf 'QUORREL DEMO CONTENT: %s\r\n' "$name" >"$pkg/$dir/$name"
  done
}
placeholder models roadster.4ds roadster_crash.4ds
placeholder maps roadster_body.tga roadster_interior.tga roadster_wheels.tga
placeholder color roadster_body_red.tga roadster_body_blue.tga
placeholder cars roadster_sport.4ds roadster_classic.4ds
# A table in the game's layout (the wizard installs no other), of one
# made-up car.
bash scripts/make-vehicles-table.sh "$pkg/tables/vehicles.bin" ROADSTER:r

# Tiny valid WAVs: 8 kHz, 8-bit mono square waves of 0.1 s.
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
wav() {  # file half-period-in-samples
  local file=$1 half=$2 n=800 i
  {
    printf 'RIFF'; le32 $((36 + n)); printf 'WAVEfmt '
    le32 16; printf '\x01\x00\x01\x00'; le32 8000; le32 8000; printf '\x01\x00\x08\x00'
    printf 'data'; le32 $n
    for ((i = 0; i < n; i++)); do
      if (((i / half) % 2)); then printf '\x60'; else printf '\xa0'; fi
    done
  } >"$file"
}
wav "$pkg/sounds/on.wav" 10
wav "$pkg/sounds/off.wav" 14
wav "$pkg/sounds/0.wav" 20
wav "$pkg/sounds/1.wav" 8
wav "$pkg/sounds/horn.wav" 5

# The package picture: 164 x 314, 24-bit Windows bitmap.
convert -size 164x314 gradient:'#dfe9f5'-'#9fb7d4' \
  -fill '#5a5a5a' -draw 'rectangle 0,200 163,313' \
  -fill '#f0f0f0' -draw 'rectangle 10,250 40,254' -draw 'rectangle 66,250 96,254' \
  -draw 'rectangle 122,250 152,254' \
  -fill '#b3202a' -stroke '#4a0a10' -strokewidth 1 \
  -draw 'polygon 8,190 12,170 40,165 58,146 102,146 122,165 152,170 157,190' \
  -fill '#cfe3f2' -draw 'polygon 62,150 80,150 80,165 47,165' \
  -draw 'polygon 85,150 100,150 115,165 85,165' \
  -fill '#202020' -stroke '#101010' -draw 'circle 40,190 40,205' -draw 'circle 124,190 124,205' \
  -fill '#a0a0a0' -stroke none -draw 'circle 40,190 40,197' -draw 'circle 124,190 124,197' \
  -fill '#b3202a' -stroke white -strokewidth 2 -font DejaVu-Sans-Bold -pointsize 44 \
  -gravity north -annotate +0+30 'DEMO' \
  -stroke none -fill '#1f2f4f' -pointsize 14 -annotate +0+90 'Demo Roadster' \
  -fill white -pointsize 10 -font DejaVu-Sans -gravity south -annotate +0+16 'Quorrel demo content' \
  -type TrueColor "BMP3:$pkg/setup.bmp"

echo "make-resources: wrote res/quorrel.ico and $pkg"
