"""Small helpers shared by the template scripts."""
import os
import sys

INK = "#2B2D42"


def document(width, height, body, defs=""):
    defs_block = f"<defs>{defs}</defs>" if defs else ""
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" version="1.1" '
            f'width="{width}" height="{height}" viewBox="0 0 {width} {height}">\n'
            f'{defs_block}\n{body}\n</svg>\n')


def out_dir():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {os.path.basename(sys.argv[0])} OUT_DIR")
    os.makedirs(sys.argv[1], exist_ok=True)
    return sys.argv[1]


def write_if_changed(folder, name, text):
    """Writes folder/name.svg unless it already holds exactly this text (keeps its time for the renderer)."""
    path = os.path.join(folder, name + ".svg")
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(path + ".tmp", path)
