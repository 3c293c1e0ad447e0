#!/usr/bin/env bash
# Makes the auto-redaction fixtures seven.png, seven-bad-luhn.png and eight-aaaa.png (ImageMagick
# 6 with DejaVu Sans; the text is given inline, as Debian's policy refuses @file). Run it here.
set -euo pipefail
cd "$(dirname "$0")"
make() { # OUT TEXT
  convert-im6.q16 -size 900x320 xc:white -font DejaVu-Sans -pointsize 16 -interline-spacing 14 \
    -fill black -annotate +20+30 "$2" -strip -colorspace Gray -depth 8 "$1"
}
lines() { # CARD [EXTRA]
  printf '%s\n' "Card $1" "Call +1 (555) 123-4567" "Mail jane.doe@example.com" \
    "Id 123e4567-e89b-12d3-a456-426614174000" "Host 192.168.10.20" \
    "Web https://example.com/docs" "" "The quick brown fox jumps over the lazy dog" ${2:+"$2"}
}
make seven.png "$(lines '4111 1111 1111 1111')"
make seven-bad-luhn.png "$(lines '4111 1111 1111 1112')"
make eight-aaaa.png "$(lines '4111 1111 1111 1111' "Note $(printf 'a%.0s' $(seq 38))")"
