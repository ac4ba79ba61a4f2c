"""vorline's icon, one drawing for every place it shows: a prompt and the
cursor, ">_", grey in the screen font on the PC's black screen in a blue
frame. draw() paints it at a size (the page, vorline.exe, the menus'
PNGs); svg() gives the same shapes as outlines, for the menus' scalable
icon.
"""
from PIL import Image, ImageDraw, ImageFont

BLUE = (0x00, 0x00, 0xAA)
BLACK = (0x00, 0x00, 0x00)
GREY = (0xAA, 0xAA, 0xAA)
SCALE = 4
COLOURS = 16
TEXT = ">_"


def layout(size, maskable):
    """The frame's corner radius (None when the frame bleeds to the edges),
    the screen's box and corner radius, and the text's height."""
    # What shows: all of it, or the middle 80% under a mask.
    inner = size * 0.8 if maskable else size
    margin = (size - inner) / 2
    frame = inner * 0.09
    screen = (margin + frame, margin + frame * 1.4, size - margin - frame, size - margin - frame * 1.4)
    text_size = (screen[2] - screen[0]) * 0.56
    return None if maskable else size * 0.18, screen, frame * 0.6, text_size


def draw(font_path, size, maskable):
    """The icon as a PNG-ready image of size x size pixels: drawn four times
    as large and scaled down, then cut to a few colours, so each is a few
    kilobytes."""
    big = size * SCALE
    frame_radius, screen, screen_radius, text_size = layout(big, maskable)
    image = Image.new("RGBA", (big, big), BLUE if maskable else (0, 0, 0, 0))
    pen = ImageDraw.Draw(image)
    if frame_radius is not None:
        pen.rounded_rectangle((0, 0, big - 1, big - 1), radius=frame_radius, fill=BLUE)
    pen.rounded_rectangle(screen, radius=screen_radius, fill=BLACK)
    font = ImageFont.truetype(font_path, int(text_size))
    left, top, right, bottom = pen.textbbox((0, 0), TEXT, font=font)
    x = screen[0] + (screen[2] - screen[0] - (right - left)) / 2 - left
    y = (screen[1] + screen[3]) / 2 - (bottom - top) / 2 - top
    pen.text((x, y), TEXT, font=font, fill=GREY)
    small = image.resize((size, size), Image.LANCZOS)
    # The only quantizer that keeps the rounded corners' transparency.
    return small.quantize(COLOURS, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)


def svg(font_path, size=256):
    """The icon as SVG text: the glyphs' own outlines from the font, placed
    as draw() places the text."""
    from fontTools.pens.boundsPen import BoundsPen
    from fontTools.pens.svgPathPen import SVGPathPen
    from fontTools.pens.transformPen import TransformPen
    from fontTools.ttLib import TTFont

    frame_radius, screen, screen_radius, text_size = layout(size, False)
    font = TTFont(font_path)
    glyphs = font.getGlyphSet()
    cmap = font.getBestCmap()
    scale = text_size / font["head"].unitsPerEm
    # The text's outline box in font units, the glyphs side by side.
    advance = 0
    placed = []
    bounds = BoundsPen(glyphs)
    for character in TEXT:
        name = cmap[ord(character)]
        glyphs[name].draw(TransformPen(bounds, (1, 0, 0, 1, advance, 0)))
        placed.append((name, advance))
        advance += glyphs[name].width
    x_min, y_min, x_max, y_max = bounds.bounds
    # Centred in the screen, y downwards.
    x = (screen[0] + screen[2]) / 2 - (x_min + x_max) / 2 * scale
    y = (screen[1] + screen[3]) / 2 + (y_min + y_max) / 2 * scale
    path = SVGPathPen(glyphs, ntos=lambda n: "%.2f" % n)
    for name, offset in placed:
        glyphs[name].draw(TransformPen(path, (scale, 0, 0, -scale, x + offset * scale, y)))

    def hex_colour(rgb):
        return "#%02x%02x%02x" % rgb

    left, top, right, bottom = screen
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
        '  <rect width="%d" height="%d" rx="%.2f" fill="%s"/>\n'
        '  <rect x="%.2f" y="%.2f" width="%.2f" height="%.2f" rx="%.2f" fill="%s"/>\n'
        '  <path d="%s" fill="%s"/>\n'
        "</svg>\n"
        % (size, size, size, size, size, size, frame_radius, hex_colour(BLUE), left, top,
           right - left, bottom - top, screen_radius, hex_colour(BLACK), path.getCommands(),
           hex_colour(GREY)))
