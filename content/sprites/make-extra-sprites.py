#!/usr/bin/env python3
"""Writes the pictures of the extra chips and cell modifiers (100 x 100 SVGs in the style of the
chip pictures: flat shapes, a dark outline, a white highlight). Coloured ones (life buoys, dynamite)
come in every chip colour and carry the colour's chip shape, so colours stay apart without hue.

Run from anywhere: python3 content/sprites/make-extra-sprites.py"""

import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
HEAD = '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">\n'
SHINE = '<ellipse cx="38" cy="32" rx="14" ry="8" fill="#FFFFFF" opacity="0.45" transform="rotate(-25 38 32)"/>\n'
COLOURS = {"Red": ("#E53935", "#8E1B18"), "Green": ("#43A047", "#1B5E20"), "Blue": ("#1E88E5", "#0D3C75"),
           "Yellow": ("#FDD835", "#9A7A00"), "Purple": ("#8E24AA", "#4A0F5C"), "Orange": ("#FB8C00", "#8A4A00")}


def write(name, body):
    with open(os.path.join(HERE, name + ".svg"), "w") as out:
        out.write(HEAD + body + "</svg>\n")


def chip_shape(colour, scale, dx=0, dy=0):
    """The first shape of the colour's chip picture, shrunk around the centre."""
    with open(os.path.join(HERE, "Chip" + colour + ".svg")) as source:
        shape = source.read().splitlines()[1]
    shape = re.sub(r'stroke-width="[0-9.]+"', 'stroke-width="8"', shape)
    return ('<g transform="translate({} {}) scale({}) translate(-50 -50)">{}</g>\n'
            .format(50 + dx, 50 + dy, scale, shape))


write("Stone",
      '<polygon points="22,24 58,12 86,34 88,68 60,90 24,82 10,52" fill="#8D8D8D" stroke="#424242" '
      'stroke-width="5" stroke-linejoin="round"/>\n'
      '<path d="M30 40 L48 50 L44 70 M58 30 L64 52 L80 58" stroke="#5F5F5F" stroke-width="4" fill="none"/>\n'
      + SHINE)
write("Lava",
      '<polygon points="22,24 58,12 86,34 88,68 60,90 24,82 10,52" fill="#3E2723" stroke="#1B0F0C" '
      'stroke-width="5" stroke-linejoin="round"/>\n'
      '<path d="M26 44 L46 52 L40 74 M46 52 L62 36 L78 60 M62 36 L56 18" stroke="#FF6F00" '
      'stroke-width="7" fill="none" stroke-linecap="round"/>\n'
      '<path d="M26 44 L46 52 L40 74 M46 52 L62 36 L78 60" stroke="#FFD54F" stroke-width="3" fill="none" '
      'stroke-linecap="round"/>\n')
write("Pearl",
      '<defs><radialGradient id="p" cx="38%" cy="34%" r="70%"><stop offset="0" stop-color="#FFFFFF"/>'
      '<stop offset="0.6" stop-color="#F3E5F5"/><stop offset="1" stop-color="#B39DDB"/></radialGradient></defs>\n'
      '<circle cx="50" cy="50" r="38" fill="url(#p)" stroke="#7E57C2" stroke-width="4"/>\n'
      '<ellipse cx="38" cy="34" rx="12" ry="7" fill="#FFFFFF" opacity="0.8" transform="rotate(-25 38 34)"/>\n')
write("Ingredient",
      '<path d="M50 30 Q58 12 76 10" stroke="#5D4037" stroke-width="5" fill="none" stroke-linecap="round"/>\n'
      '<path d="M56 20 Q72 4 86 20 Q70 28 56 20 Z" fill="#7CB342" stroke="#33691E" stroke-width="3"/>\n'
      '<ellipse cx="50" cy="60" rx="30" ry="30" fill="#A1887F" stroke="#4E342E" stroke-width="5"/>\n'
      '<path d="M22 52 Q50 36 78 52 L78 46 Q50 26 22 46 Z" fill="#6D4C41" stroke="#4E342E" stroke-width="3"/>\n'
      '<ellipse cx="40" cy="64" rx="8" ry="5" fill="#FFFFFF" opacity="0.35"/>\n')
write("IngredientHolder",
      '<rect x="6" y="6" width="88" height="88" rx="12" fill="#FFF3E0" opacity="0.35" stroke="#FFB74D" '
      'stroke-width="4" stroke-dasharray="10 6"/>\n'
      '<path d="M30 60 L50 82 L70 60 Z" fill="#FFB74D" opacity="0.9"/>\n'
      '<rect x="42" y="30" width="16" height="32" fill="#FFB74D" opacity="0.9"/>\n')
write("Water",
      '<rect x="2" y="2" width="96" height="96" rx="10" fill="#0277BD" opacity="0.55"/>\n'
      '<path d="M10 34 Q22 24 34 34 T58 34 T82 34 T94 30 M10 62 Q22 52 34 62 T58 62 T82 62 T94 58" '
      'stroke="#B3E5FC" stroke-width="5" fill="none" opacity="0.85"/>\n')
# A river cell: a water-blue frame and, in the corner, an arrow where the chips flow (right, top, left,
# bottom); drawn over the chip, so the corner stays clear of it.
for name, angle in (("Right", 0), ("Top", -90), ("Left", 180), ("Bottom", 90)):
    write("River" + name,
          '<rect x="3" y="3" width="94" height="94" rx="8" fill="none" stroke="#29B6F6" stroke-width="6" '
          'opacity="0.9"/>\n'
          '<g transform="rotate({} 50 50)"><circle cx="84" cy="84" r="13" fill="#0288D1" stroke="#E1F5FE" '
          'stroke-width="3"/><path d="M77 77 L85 84 L77 91 M84 77 L92 84 L84 91" stroke="#FFFFFF" '
          'stroke-width="3.5" fill="none" stroke-linecap="round" stroke-linejoin="round"/></g>\n'.format(angle))
# A river boat seen from above, under the chip it carries: a wooden hull pointed at both ends,
# planks across and a pale deck where the chip sits.
write("Boat",
      '<path d="M1 50 L18 20 Q50 8 82 20 L99 50 L82 80 Q50 92 18 80 Z" fill="#A1662F" stroke="#3E2723" '
      'stroke-width="4" stroke-linejoin="round"/>\n'
      '<path d="M12 50 L25 28 Q50 19 75 28 L88 50 L75 72 Q50 81 25 72 Z" fill="#E0C097" stroke="#6D4C41" '
      'stroke-width="3" stroke-linejoin="round"/>\n'
      '<path d="M1 50 L12 50 M88 50 L99 50" stroke="#3E2723" stroke-width="4"/>\n'
      '<path d="M14 40 L22 24 Q50 12 80 22" stroke="#FFFFFF" stroke-width="3" fill="none" opacity="0.5"/>\n')
write("TeleportEnter",
      '<circle cx="50" cy="50" r="44" fill="#311B92" opacity="0.55"/>\n'
      '<circle cx="50" cy="50" r="40" fill="none" stroke="#B388FF" stroke-width="6"/>\n'
      '<path d="M50 22 L50 70 M34 56 L50 72 L66 56" stroke="#EDE7F6" stroke-width="7" fill="none" '
      'stroke-linecap="round" stroke-linejoin="round"/>\n')
write("TeleportExit",
      '<circle cx="50" cy="50" r="44" fill="#1B5E20" opacity="0.45"/>\n'
      '<circle cx="50" cy="50" r="40" fill="none" stroke="#69F0AE" stroke-width="6" stroke-dasharray="12 8"/>\n'
      '<path d="M50 28 L50 72 M34 44 L50 28 L66 44" stroke="#E8F5E9" stroke-width="7" fill="none" '
      'stroke-linecap="round" stroke-linejoin="round"/>\n')
for colour, (fill, dark) in COLOURS.items():
    write("LifeBuoy" + colour,
          '<circle cx="50" cy="50" r="32" fill="none" stroke="{1}" stroke-width="24"/>\n'
          '<circle cx="50" cy="50" r="32" fill="none" stroke="{0}" stroke-width="17"/>\n'
          '<circle cx="50" cy="50" r="32" fill="none" stroke="#FFFFFF" stroke-width="17" '
          'stroke-dasharray="12.6 37.7" stroke-dashoffset="6.3"/>\n'.format(fill, dark)
          + chip_shape(colour, 0.3) + SHINE)
    write("Dynamite" + colour,
          '<path d="M62 22 Q70 8 84 10" stroke="#5D4037" stroke-width="4" fill="none"/>\n'
          '<circle cx="86" cy="10" r="6" fill="#FFCA28"/>\n'
          '<rect x="18" y="26" width="20" height="62" rx="7" fill="{0}" stroke="{1}" stroke-width="4"/>\n'
          '<rect x="62" y="26" width="20" height="62" rx="7" fill="{0}" stroke="{1}" stroke-width="4"/>\n'
          '<rect x="40" y="20" width="20" height="68" rx="7" fill="{0}" stroke="{1}" stroke-width="4"/>\n'
          '<rect x="14" y="62" width="72" height="10" fill="#4E342E"/>\n'
          '<rect x="24" y="32" width="52" height="32" rx="14" fill="#FFFFFF" stroke="{1}" stroke-width="3"/>\n'.format(fill, dark)
          + chip_shape(colour, 0.2, 30, 30))
    write("Pearl" + colour,
          '<defs><radialGradient id="p" cx="38%" cy="34%" r="70%"><stop offset="0" stop-color="#FFFFFF"/>'
          '<stop offset="0.55" stop-color="{0}"/><stop offset="1" stop-color="{1}"/></radialGradient></defs>\n'
          '<circle cx="50" cy="50" r="38" fill="url(#p)" stroke="#F3E5F5" stroke-width="4"/>\n'
          '<ellipse cx="38" cy="34" rx="12" ry="7" fill="#FFFFFF" opacity="0.8" transform="rotate(-25 38 34)"/>\n'
          .format(fill, dark) + chip_shape(colour, 0.28, 0, 6))
write("DynamiteWarning",
      '<circle cx="50" cy="50" r="45" fill="none" stroke="#FF1744" stroke-width="6" stroke-dasharray="14 8"/>\n')
