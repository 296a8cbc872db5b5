"""Screenshots of the X root window, read as plain bytes, and the differences between them."""

import subprocess

# For each byte: 0 when it is 0, else 1.
_NONZERO = bytes([0] + [1] * 255)


class Shot:
    """One screenshot of the part (left, top, width, height) of the root window: packed RGB
    rows. Coordinates given to its methods are the root window's."""

    def __init__(self, path, left=0, top=0):
        self.path = path
        self.left, self.top = left, top
        with open(path, "rb") as f:
            data = f.read()
        # A binary PPM as the helper writes it: "P6\nW H\n255\n", then the pixels.
        magic, size, depth, pixels = data.split(b"\n", 3)
        if magic != b"P6" or depth != b"255":
            raise ValueError(f"{path}: not an 8-bit binary PPM")
        self.width, self.height = (int(v) for v in size.split())
        self.pixels = pixels
        self.stride = 3 * self.width

    def pixel(self, x, y):
        at = (y - self.top) * self.stride + 3 * (x - self.left)
        return tuple(self.pixels[at:at + 3])

    def row(self, y):
        y -= self.top
        return self.pixels[y * self.stride:(y + 1) * self.stride]

    def diff(self, other, box=None):
        """The pixels that differ from `other` (a shot of the same part) within `box` (x0, y0,
        x1, y1) or everywhere: their count and bounding box (None when none differ)."""
        assert (self.left, self.top, self.width, self.height) == \
            (other.left, other.top, other.width, other.height)
        x0, y0, x1, y1 = box or (self.left, self.top, self.left + self.width,
                                 self.top + self.height)
        x0, y0 = max(x0, self.left) - self.left, max(y0, self.top)
        x1, y1 = min(x1, self.left + self.width) - self.left, min(y1, self.top + self.height)
        count = 0
        bounds = None
        for y in range(y0, y1):
            a = self.row(y)[3 * x0:3 * x1]
            b = other.row(y)[3 * x0:3 * x1]
            if a == b:
                continue
            # Whole rows at once: the bytes that differ, then the pixels that have one.
            xor = (int.from_bytes(a, "little") ^ int.from_bytes(b, "little")).to_bytes(
                len(a), "little").translate(_NONZERO)
            pixels = (int.from_bytes(xor[0::3], "little") | int.from_bytes(xor[1::3], "little")
                      | int.from_bytes(xor[2::3], "little"))
            count += pixels.bit_count()
            # One byte, so eight bits, a pixel.
            first = ((pixels & -pixels).bit_length() - 1) // 8
            last = (pixels.bit_length() - 1) // 8
            left, right = self.left + x0 + first, self.left + x0 + last + 1
            if bounds is None:
                bounds = [left, y, right, y + 1]
            else:
                bounds = [min(bounds[0], left), bounds[1], max(bounds[2], right), y + 1]
        return count, (tuple(bounds) if bounds else None)

    def same_as(self, other):
        return self.pixels == other.pixels

    def dark_share(self, limit=24):
        """The share of pixels (every 7th sampled) whose channels are all at most `limit`."""
        dark = total = 0
        for i in range(0, len(self.pixels) - 2, 21):
            total += 1
            if max(self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]) <= limit:
                dark += 1
        return dark / total


def take(helper, env, path, part=None):
    """A screenshot of the root window as the compositor shows it, or of `part` (left, top,
    width, height) of it."""
    argv = [helper, "shot", path]
    if part:
        left, top, width, height = part
        argv.append(f"{width}x{height}+{left}+{top}")
    subprocess.run(argv, env=env, check=True)
    return Shot(path, *(part[:2] if part else (0, 0)))


def save_png(shot, path):
    subprocess.run(["convert", shot.path, path], check=True)
    return path
