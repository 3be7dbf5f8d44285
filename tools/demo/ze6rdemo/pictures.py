"""The pictures shipped beside the program, drawn here with ImageMagick: the start picture
with the program's logo, the laboratory sketch and the small pictures of the windows. Nothing
is copied from anywhere. Metadata and time stamps are stripped so that a rebuild gives the
same pixels."""

import os
import subprocess

FONT = "DejaVu-Sans"


def _convert(args, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    cmd = ["convert"] + args + ["-strip", "+set", "date:create", "+set", "date:modify",
                                "-define", "png:exclude-chunks=date,time", path]
    subprocess.run(cmd, check=True, env=dict(os.environ, SOURCE_DATE_EPOCH="0", MAGICK_THREAD_LIMIT="1"))


def _chromatogram_path(x0, y0, w, h, peaks):
    """An SVG-like polyline of a small chromatogram for the draw primitive."""
    import math
    pts = []
    for i in range(0, w + 1, 2):
        t = i / float(w)
        v = 0.04 * t
        for pos, height, width in peaks:
            v += height * math.exp(-0.5 * ((t - pos) / width) ** 2)
        pts.append("%d,%d" % (x0 + i, y0 + h - int(v * h)))
    return "polyline " + " ".join(pts)


PEAKS = [(0.08, 0.35, 0.006), (0.14, 0.55, 0.007), (0.2, 0.25, 0.006), (0.27, 0.8, 0.008),
         (0.33, 0.4, 0.007), (0.41, 0.95, 0.009), (0.47, 0.3, 0.008), (0.52, 0.6, 0.009),
         (0.58, 0.45, 0.009), (0.63, 0.7, 0.01), (0.7, 0.35, 0.01), (0.76, 0.5, 0.011),
         (0.83, 0.28, 0.011), (0.9, 0.4, 0.012)]


def _start_picture(path, w, h, title_size):
    _convert(["-size", "%dx%d" % (w, h), "gradient:#f4f6fa-#c9d3e6",
              "-fill", "none", "-stroke", "#1f3c88", "-strokewidth", "2",
              "-draw", _chromatogram_path(20, int(h * 0.35), w - 40, int(h * 0.55), PEAKS),
              "-stroke", "#1f3c88", "-strokewidth", "1", "-draw", "line 20,%d %d,%d" % (h - 22, w - 20, h - 22),
              "-stroke", "none", "-fill", "#1f3c88", "-font", FONT, "-pointsize", str(title_size),
              "-gravity", "north", "-annotate", "+0+%d" % (h // 12), "ZE-6r",
              "-fill", "#34495e", "-pointsize", str(max(10, title_size // 3)),
              "-annotate", "+0+%d" % (h // 12 + title_size + 6), "Обработка хроматограмм бензинов"],
             path)


def _laboratory(path, w, h, caption):
    """A sketch of the laboratory: a bench with a gas chromatograph, its column oven door and
    a computer screen with a chromatogram."""
    bench_y = int(h * 0.72)
    _convert(["-size", "%dx%d" % (w, h), "xc:#eef2f7",
              "-fill", "#b08d57", "-stroke", "#6b5330", "-draw", "rectangle 10,%d %d,%d" % (bench_y, w - 10, bench_y + 12),
              "-fill", "#d9dee6", "-stroke", "#5d6d7e", "-draw",
              "rectangle %d,%d %d,%d" % (int(w * 0.08), int(h * 0.3), int(w * 0.48), bench_y),
              "-fill", "#aab7c4", "-draw", "rectangle %d,%d %d,%d" % (int(w * 0.12), int(h * 0.38), int(w * 0.3), bench_y - 10),
              "-fill", "none", "-stroke", "#c0392b", "-strokewidth", "2", "-draw",
              "circle %d,%d %d,%d" % (int(w * 0.21), int(h * 0.55), int(w * 0.21) + int(w * 0.05), int(h * 0.55)),
              "-strokewidth", "1", "-fill", "#2c3e50", "-stroke", "#2c3e50", "-draw",
              "rectangle %d,%d %d,%d" % (int(w * 0.58), int(h * 0.3), int(w * 0.9), int(h * 0.62)),
              "-fill", "#ecf0f1", "-draw", "rectangle %d,%d %d,%d" % (int(w * 0.6), int(h * 0.33), int(w * 0.88), int(h * 0.59)),
              "-fill", "none", "-stroke", "#1f3c88", "-draw",
              _chromatogram_path(int(w * 0.6), int(h * 0.35), int(w * 0.28), int(h * 0.22), PEAKS),
              "-fill", "#2c3e50", "-stroke", "#2c3e50", "-draw",
              "rectangle %d,%d %d,%d" % (int(w * 0.72), int(h * 0.62), int(w * 0.76), bench_y),
              "-stroke", "none", "-fill", "#1f3c88", "-font", FONT, "-pointsize", str(max(10, h // 16)),
              "-gravity", "north", "-annotate", "+0+8", caption],
             path)


def _panel(path, w, h, title, lines):
    args = ["-size", "%dx%d" % (w, h), "gradient:#fbfcfe-#dfe6f1", "-fill", "none", "-stroke", "#1f3c88",
            "-draw", _chromatogram_path(6, int(h * 0.5), w - 12, int(h * 0.4), PEAKS),
            "-stroke", "none", "-fill", "#1f3c88", "-font", FONT, "-pointsize", str(max(10, w // 12)),
            "-gravity", "north", "-annotate", "+0+6", title, "-fill", "#34495e",
            "-pointsize", str(max(9, w // 18))]
    for i, text in enumerate(lines):
        args += ["-annotate", "+0+%d" % (12 + max(10, w // 12) + i * (max(9, w // 18) + 4)), text]
    _convert(args + ["-quality", "90"], path)


def draw(ws):
    _start_picture(os.path.join(ws, "p27.gif"), 640, 420, 64)
    _laboratory(os.path.join(ws, "doc", "lab3.gif"), 400, 300, "Лаборатория")
    _panel(os.path.join(ws, "pic17.jpg"), 170, 220, "Просмотр", ["F: фрагмент", "L: линейка"])
    _panel(os.path.join(ws, "pic18.jpg"), 180, 240, "Реперы", ["н-алканы C5-C12", "ароматика"])
    _panel(os.path.join(ws, "pic19.jpg"), 200, 300, "Библиотека", ["вещества", "стандарты"])
    _panel(os.path.join(ws, "m4.jpg"), 480, 360, "ZE-6r: картинки", ["bmp  jpg  gif"])
