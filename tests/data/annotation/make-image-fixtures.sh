#!/usr/bin/env bash
# Makes the pictures the image-insertion tests place on the canvas (ImageMagick). Run it here.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 2000x1000 gradient:red-blue -strip 2000x1000.png
convert -size 100x50 xc:green -strip 100x50.png
