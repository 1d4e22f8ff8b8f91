#!/usr/bin/python3
"""Generates the world renderer's textures under content/textures/ (run from anywhere):

  ground_grass.png ground_dirt.png ground_sand.png ground_rock.png   256x256, tiling
  fx_fire.png fx_smoke.png     4x4 animation frames of 64x64 (left to right, top to bottom)
  fx_spark.png fx_flash.png    64x64 glow and star-shaped muzzle flash
  fx_scorch.png                128x128 burn mark on the ground

Everything comes from seeded noise, so a rerun gives the same files. Needs python3-numpy and
python3-pil (Debian packages); the game's build does not.
"""
import os

import numpy as np
from PIL import Image

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "textures")


def periodic_noise(size, cells, rng):
    """Smooth value noise that tiles: a random grid of `cells` per side, cosine-interpolated."""
    grid = rng.random((cells, cells))
    t = np.arange(size) * cells / size
    i0 = np.floor(t).astype(int)
    f = t - i0
    f = (1 - np.cos(f * np.pi)) * 0.5
    i1 = (i0 + 1) % cells
    a = grid[np.ix_(i0, i0)]
    b = grid[np.ix_(i0, i1)]
    c = grid[np.ix_(i1, i0)]
    d = grid[np.ix_(i1, i1)]
    fx = f[None, :]
    fy = f[:, None]
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy


def fbm(size, base, octaves, rng, gain=0.5):
    out = np.zeros((size, size))
    amp, total = 1.0, 0.0
    cells = base
    for _ in range(octaves):
        out += periodic_noise(size, min(cells, size), rng) * amp
        total += amp
        amp *= gain
        cells *= 2
    return out / total


def colorize(value, low, high):
    low = np.array(low, dtype=float)
    high = np.array(high, dtype=float)
    v = np.clip(value, 0, 1)[..., None]
    return low + (high - low) * v


def save_rgb(name, rgb):
    Image.fromarray(np.clip(rgb, 0, 255).astype(np.uint8), "RGB").save(os.path.join(OUT, name), optimize=True)


def save_rgba(name, rgba):
    Image.fromarray(np.clip(rgba, 0, 255).astype(np.uint8), "RGBA").save(os.path.join(OUT, name), optimize=True)


def ground(seed):
    size = 256
    rng = np.random.default_rng(seed)
    # Grass: mottled greens with darker clumps and light blades.
    n = fbm(size, 8, 5, rng)
    blades = fbm(size, 64, 2, rng)
    grass = colorize(n, (52, 88, 34), (112, 150, 58))
    grass *= (0.82 + 0.3 * blades)[..., None]
    save_rgb("ground_grass.png", grass)
    # Dirt: browns with pebbles.
    n = fbm(size, 6, 5, rng)
    pebbles = (fbm(size, 48, 2, rng) > 0.68).astype(float)
    dirt = colorize(n, (88, 64, 40), (140, 106, 70))
    dirt = dirt * (1 - 0.25 * pebbles[..., None]) + 40 * pebbles[..., None]
    save_rgb("ground_dirt.png", dirt)
    # Sand: pale, fine grain and soft ripples.
    n = fbm(size, 4, 4, rng)
    grain = rng.random((size, size))
    ripples = 0.5 + 0.5 * np.sin(np.arange(size)[:, None] * (2 * np.pi * 12 / size) + 6 * fbm(size, 4, 2, rng))
    sand = colorize(0.6 * n + 0.25 * ripples + 0.15 * grain, (176, 156, 112), (226, 208, 160))
    save_rgb("ground_sand.png", sand)
    # Rock: grey strata with cracks.
    n = fbm(size, 4, 6, rng, gain=0.6)
    cracks = np.abs(fbm(size, 16, 3, rng) - 0.5) < 0.02
    rock = colorize(n, (78, 76, 72), (150, 146, 138))
    rock[cracks] *= 0.55
    save_rgb("ground_rock.png", rock)


def radial(size):
    y, x = np.mgrid[0:size, 0:size]
    c = (size - 1) / 2
    return np.hypot(x - c, y - c) / c, np.arctan2(y - c, x - c)


def flipbook(name, frame_fn):
    frame = 64
    sheet = np.zeros((frame * 4, frame * 4, 4))
    for k in range(16):
        r, col = divmod(k, 4)
        sheet[r * frame:(r + 1) * frame, col * frame:(col + 1) * frame] = frame_fn(k / 15.0, frame)
    save_rgba(name, sheet)


def effects(seed):
    rng = np.random.default_rng(seed)
    turb = [fbm(64, 4, 4, rng) for _ in range(16)]

    def fire(t, size):
        r, _ = radial(size)
        k = int(round(t * 15))
        # The ball grows and breaks up into the noise as it burns out.
        radius = 0.45 + 0.5 * t
        edge = np.clip((radius - r) / 0.35 + (turb[k] - 0.5) * (1.2 + 2 * t), 0, 1)
        heat = np.clip(edge * (1.25 - 1.1 * t) * (0.7 + 0.6 * turb[k]), 0, 1)
        rgb = np.stack([np.clip(heat * 3.0, 0, 1), np.clip(heat * 2.0 - 0.45, 0, 1), np.clip(heat * 2.5 - 1.7, 0, 1)], -1)
        a = np.clip(edge * (1.0 - t * 0.8), 0, 1)
        return np.concatenate([rgb * 255, a[..., None] * 255], -1)

    def smoke(t, size):
        r, _ = radial(size)
        k = int(round(t * 15))
        radius = 0.55 + 0.4 * t
        edge = np.clip((radius - r) / 0.45 + (turb[k] - 0.5) * 1.4, 0, 1)
        shade = 0.55 + 0.45 * turb[(k + 5) % 16]
        rgb = np.stack([shade, shade, shade * 0.96], -1) * 255
        a = edge * (0.85 - 0.6 * t)
        return np.concatenate([rgb, a[..., None] * 255], -1)

    flipbook("fx_fire.png", fire)
    flipbook("fx_smoke.png", smoke)

    r, ang = radial(64)
    glow = np.clip(1 - r, 0, 1) ** 2.2
    spark = np.stack([np.ones_like(r), 0.85 + 0.15 * glow, 0.4 + 0.6 * glow, glow], -1) * 255
    save_rgba("fx_spark.png", spark)

    rays = np.abs(np.cos(ang * 3)) ** 12 * np.clip(1 - r, 0, 1) + np.clip(1 - r * 1.6, 0, 1) ** 1.5
    rays = np.clip(rays, 0, 1)
    flash = np.stack([np.ones_like(r), 0.75 + 0.25 * rays, 0.3 + 0.6 * rays, rays], -1) * 255
    save_rgba("fx_flash.png", flash)

    r, _ = radial(128)
    n = fbm(128, 4, 5, rng)
    burn = np.clip((0.85 - r) / 0.5 + (n - 0.5) * 1.2, 0, 1)
    rgb = np.stack([18 + 30 * n, 14 + 22 * n, 12 + 16 * n], -1)
    save_rgba("fx_scorch.png", np.concatenate([rgb, (burn * 230)[..., None]], -1))


def main():
    os.makedirs(OUT, exist_ok=True)
    ground(1818)
    effects(2323)


if __name__ == "__main__":
    main()
