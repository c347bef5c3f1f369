#!/usr/bin/env python3
"""Writes the project's own route scenes, route paths, configuration pictures and course videos.

Every route scene, the hand-made "Bicycle" among them, also gets the streamed scenery of its routes.

Run from anywhere: tools/art/make-assets.py [--assets DIR] [--fixtures DIR]. Pictures are drawn
as SVG and turned into PNG by rsvg-convert (Debian package librsvg2-bin); the course and coach
videos are MP4 files of the length and frame rate the ride needs, with one-byte frames (the
player reads the movie's timing, and a small file keeps downloads quick). The
output is deterministic, so running it again changes nothing; the files it writes are committed:
assets/ is packed by the bundler, the videos are served from the stand-in's fixtures.
"""

import argparse
import colorsys
import json
import math
import os
import struct
import subprocess
import tempfile

# Route scenes the configuration names besides the shipped "Bicycle": scene name -> the props
# that tell it apart (name, position) and its sky tint for the lightmaps.
SCENES = {
    "Bicycle_Forest": {"hue": 0.33, "props": [("Pines", [-12, 0, 40]), ("Clearing", [18, 0, 160])]},
    "Bicycle_Coast": {"hue": 0.55, "props": [("Sea", [-60, -1, 0]), ("Lighthouse", [25, 0, 300])]},
    "Bicycle_Mountain": {"hue": 0.08, "props": [("Peaks", [0, 120, 600]), ("Pass", [10, 40, 240])]},
    "Bicycle_Arena": {"hue": 0.95, "props": [("Stands", [30, 0, 0]), ("FinishArch", [0, 0, 120])]},
}

# Route paths (GamePath/Clips), keyed by the route's data key: seconds of the loop at riding
# speed, radii of the loop in metres, how many hills a lap has and their height.
PATHS = {
    "Route_Forest": {"seconds": 360, "rx": 380, "rz": 520, "hills": 3, "height": 14, "wobble": 0.12},
    "Route_Coast": {"seconds": 420, "rx": 620, "rz": 420, "hills": 1, "height": 6, "wobble": 0.05},
    "Route_Mountain": {"seconds": 480, "rx": 450, "rz": 450, "hills": 2, "height": 90, "wobble": 0.2},
    "Route_City": {"seconds": 330, "rx": 350, "rz": 350, "hills": 4, "height": 3, "wobble": 0.3},
    "Route_Grade": {"seconds": 240, "rx": 260, "rz": 340, "hills": 1, "height": 10, "wobble": 0.1},
    "Route_Arena": {"seconds": 300, "rx": 300, "rz": 180, "hills": 0, "height": 0, "wobble": 0.0},
}

# Streamed scenery that every route scene carries, from the one streamed bundle: an object every
# SCENERY_SPACING metres along each of the scene's routes, SCENERY_SIDE metres beside the road
# (sides alternate), a terrain under the first route's start and a start gate that never streams.
STREAMED_BUNDLE = "scenes/streamed/bicycle"
STREAMED_FOLDER = "Assets/Scenes/Streamed/Bicycle/"
STREAMED_CLASSES = ("DynamicObject", "DynamicTerrain", "StaticObject")
SCENERY_SPACING = 200
SCENERY_SIDE = 25
# Mesh name and its place among the template's meshes, and its material.
SCENERY_MESHES = [("rock", 0, "rock"), ("tree", 1, "tree"), ("barn", 2, "tree")]

# Every route data key of the configuration, for the two track-map pictures.
ROUTES = ["Route_Lake", "Route_Forest", "Route_Coast", "Route_Mountain", "Route_City", "Route_Grade", "Route_Arena"]


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        json.dump(value, out, ensure_ascii=False, indent=2)
        out.write("\n")


def write_png(path, svg, width, height):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as source:
        source.write(svg)
    try:
        subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), "-o", path, source.name], check=True)
    finally:
        os.unlink(source.name)


def colour(hue, saturation=0.55, value=0.85):
    r, g, b = colorsys.hsv_to_rgb(hue % 1.0, saturation, value)
    return "#%02x%02x%02x" % (round(r * 255), round(g * 255), round(b * 255))


def svg(width, height, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>\n'
            % (width, height, width, height, body))


def lit(name, index, scale, offset):
    return {"name": name, "position": [0, 0.01 if name == "Road" else 0, 0],
            "script": {"class": "LightmapInfo",
                       "fields": {"lightmapIndex": index, "lightmapScale": scale, "lightmapOffset": offset}}}


def make_scene(assets, name, shape):
    for low in (False, True):
        full = name + (" Low" if low else "")
        children = [lit("Terrain", 0, [1, 1], [0, 0]),
                    lit("Road", 0 if low else 1, [1, 1] if low else [0.5, 1], [0, 0] if low else [0.5, 0])]
        children += [{"name": prop, "position": position} for prop, position in shape["props"]]
        children.append({"name": "Sun", "position": [0, 50, 0], "rotation": [50, -30, 0]})
        if not low:
            children.append({"name": "ShadowProjector", "position": [0, 0, 0],
                             "script": {"class": "ObjectProjector", "fields": {"_light": "../Sun"}}})
        write_json(os.path.join(assets, "Scenes", full + ".kelda"),
                   {"format": 1, "objects": [{"name": name, "children": children}]})
        folder = os.path.join(assets, "Scenes", full)
        write_json(os.path.join(folder, "bundle.json"), {"images": "texture"})
        maps = 1 if low else 2
        colours, dirs = [], []
        for i in range(maps):
            tint = colour(shape["hue"] + 0.04 * i, 0.35, 0.9)
            write_png(os.path.join(folder, "Lightmap-%d_comp_light.png" % i),
                      svg(8, 8, '<rect width="8" height="8" fill="%s"/>' % tint), 8, 8)
            colours.append("Assets/Scenes/%s/Lightmap-%d_comp_light.png" % (full, i))
            if not low:
                write_png(os.path.join(folder, "Lightmap-%d_comp_dir.png" % i),
                          svg(8, 8, '<rect width="8" height="8" fill="#8080ff"/>'), 8, 8)
                dirs.append("Assets/Scenes/%s/Lightmap-%d_comp_dir.png" % (full, i))
        probes = [[0, 1, 0]] if low else [[0, 1, 0], [0, 1, 50], [0, 1, 100]]
        write_json(os.path.join(folder, "LightMapAsset.asset"),
                   {"size": maps, "lightmapColor": colours, "lightmapDir": dirs,
                    "lightmapsMode": "NonDirectional" if low else "CombinedDirectional", "lightProbes": probes})
    write_json(os.path.join(assets, "Scenes", "Profiles", name + ".asset"),
               {"bloom": {"intensity": round(0.4 + shape["hue"] * 0.4, 3), "threshold": 1.1},
                "vignette": {"intensity": 0.25}})


def streamed(name, position, script, fields):
    return {"name": name, "position": [round(v, 2) for v in position], "script": {"class": script, "fields": fields}}


def streamed_asset(file, key, name):
    return {"assetPath": STREAMED_FOLDER + file, "assetBundleName": STREAMED_BUNDLE, key: name}


def route_keys(assets, route):
    with open(os.path.join(assets, "GamePath", "Clips", route + ".fbx"), encoding="utf-8") as source:
        return [key["p"] for key in json.load(source)["keys"]]


def streamed_scenery(assets, routes):
    """The streamed children of a scene whose riders ride these routes."""
    children = []
    for route in routes:
        points = route_keys(assets, route)
        short = route.replace("Route_", "")
        ridden, next_at, count = 0.0, 0.0, 0
        for here, ahead in zip(points, points[1:]):
            step = math.dist(here, ahead)
            while step > 0 and next_at <= ridden + step:
                k = (next_at - ridden) / step
                at = [here[i] + (ahead[i] - here[i]) * k for i in range(3)]
                dx, dz = ahead[0] - here[0], ahead[2] - here[2]
                side = SCENERY_SIDE * (1 if count % 2 == 0 else -1) / math.hypot(dx, dz)
                mesh, instance, material = SCENERY_MESHES[count % len(SCENERY_MESHES)]
                fields = {"bounds": {"center": [0, 3, 0], "extents": [6, 3, 8]}, "lightmapIndex": 0,
                          "lightmapScaleOffset": [0.5, 0.5, 0.5 * (count % 2), 0],
                          "sharedMesh": dict(streamed_asset("scenery.asset", "meshName", mesh), instanceId=instance),
                          "sharedMaterials": [streamed_asset(material + ".mat", "materialName", material)]}
                children.append(streamed("Scenery_%s_%02d" % (short, count), [at[0] + dz * side, at[1], at[2] - dx * side],
                                         "DynamicObject", fields))
                count += 1
                next_at += SCENERY_SPACING
            ridden += step
    start = route_keys(assets, routes[0])[0]
    children.append(streamed("Ground", start, "DynamicTerrain", {
        "bounds": {"center": [0, 0, 0], "extents": [200, 10, 200]}, "lightmapIndex": 0,
        "terrain": streamed_asset("ground.asset", "terrainName", "ground"),
        "material": streamed_asset("ground.mat", "materialName", "ground")}))
    children.append(streamed("StartGate", start, "StaticObject", {"bounds": {"center": [0, 2, 0], "extents": [4, 2, 1]}}))
    return children


def carry_streamed(assets, name, routes):
    """Gives both qualities of the scene the streamed scenery of its routes, in place of any earlier."""
    for suffix in ("", " Low"):
        path = os.path.join(assets, "Scenes", name + suffix + ".kelda")
        with open(path, encoding="utf-8") as source:
            scene = json.load(source)
        root = scene["objects"][0]
        kept = [child for child in root.get("children", [])
                if child.get("script", {}).get("class") not in STREAMED_CLASSES]
        root["children"] = kept + streamed_scenery(assets, routes)
        write_json(path, scene)


def scene_routes(fixtures):
    """Scene name -> the data keys of the routes ridden in it, in the configuration's order."""
    routes = {}
    for route in read_fixture(fixtures, "match.json")["pathLines"]:
        routes.setdefault(route.get("scene") or "Bicycle", []).append(route["pathData"])
    return routes


def path_point(shape, u):
    """Position on the closed loop at the fraction u of a lap."""
    a = 2 * math.pi * u
    wobble = 1 + shape["wobble"] * math.sin(3 * a)
    x = shape["rx"] * wobble * math.cos(a)
    z = shape["rz"] * wobble * math.sin(a)
    y = shape["height"] * (0.5 - 0.5 * math.cos(shape["hills"] * a)) if shape["hills"] else 0.0
    return [x, y, z]


def make_path(assets, name, shape):
    seconds = shape["seconds"]
    keys = []
    for t in range(seconds + 1):
        here = path_point(shape, t / seconds)
        ahead = path_point(shape, (t + 0.5) / seconds)
        dx, dy, dz = (ahead[i] - here[i] for i in range(3))
        yaw = math.degrees(math.atan2(dx, dz)) % 360
        pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
        keys.append({"t": float(t), "p": [round(v, 3) for v in here], "e": [round(pitch, 3), round(yaw, 3), 0]})
    os.makedirs(os.path.join(assets, "GamePath", "Clips"), exist_ok=True)
    with open(os.path.join(assets, "GamePath", "Clips", name + ".fbx"), "w") as out:
        json.dump({"keys": keys}, out, separators=(",", ":"))


def track_map(name, extended):
    """The route's loop seen from above; the extended map also marks start and laps."""
    shape = PATHS.get(name, {"rx": 400, "rz": 300, "hills": 0, "height": 0, "wobble": 0.05 * (len(name) % 4)})
    size = 256 if extended else 128
    span = max(shape["rx"], shape["rz"]) * 1.45
    points = []
    for i in range(97):
        x, _, z = path_point(shape, i / 96)
        points.append("%.1f,%.1f" % (size / 2 + x / span * size / 2, size / 2 - z / span * size / 2))
    hue = (sum(map(ord, name)) % 37) / 37
    body = '<rect width="%d" height="%d" rx="12" fill="%s"/>' % (size, size, colour(hue, 0.25, 0.35))
    body += '<polyline points="%s" fill="none" stroke="%s" stroke-width="%d"/>' % (
        " ".join(points), colour(hue, 0.7, 1.0), 6 if extended else 4)
    if extended:
        start = points[0].split(",")
        body += '<circle cx="%s" cy="%s" r="9" fill="#ffffff"/>' % (start[0], start[1])
        body += ('<text x="12" y="%d" font-family="DejaVu Sans" font-size="20" fill="#ffffff">%s</text>'
                 % (size - 12, name.replace("Route_", "")))
    return svg(size, size, body), size


def badge(label, hue, sides, width, height):
    """A labelled badge: hue, corner count and label tell entries apart."""
    cx, cy, r = height / 2, height / 2, height * 0.38
    corners = " ".join("%.1f,%.1f" % (cx + r * math.sin(2 * math.pi * k / sides), cy - r * math.cos(2 * math.pi * k / sides))
                       for k in range(sides))
    body = '<rect width="%d" height="%d" rx="%d" fill="%s"/>' % (width, height, height // 4, colour(hue, 0.6, 0.75))
    body += '<polygon points="%s" fill="%s"/>' % (corners, colour(hue + 0.5, 0.5, 0.95))
    body += ('<text x="%d" y="%d" font-family="DejaVu Sans" font-weight="bold" font-size="%d" fill="#ffffff">%s</text>'
             % (height + 4, height * 0.68, height * 0.45, label))
    return svg(width, height, body)


def read_fixture(fixtures, name):
    with open(os.path.join(fixtures, "config", name), encoding="utf-8") as source:
        return json.load(source)


def make_pictures(assets, fixtures):
    configs = os.path.join(assets, "Textures", "Configs")
    for folder in ("Title", "Equip", "City", "Minimaps", "MinimapsEx"):
        write_json(os.path.join(configs, folder, "bundle.json"), {})
    for route in ROUTES:
        for extended, folder in ((False, "Minimaps"), (True, "MinimapsEx")):
            picture, size = track_map(route, extended)
            write_png(os.path.join(configs, folder, route + ".png"), picture, size, size)
    titles = read_fixture(fixtures, "titles.json")
    for n, title in enumerate(titles):
        ident = title["id"]
        name = "Title_-%02d" % -ident if ident < 0 else "Title_%02d" % ident
        write_png(os.path.join(configs, "Title", name + ".png"),
                  badge("T%d" % ident, n / len(titles), 3 + n % 5, 160, 48), 160, 48)
    marks = [item["mark"] for item in read_fixture(fixtures, "equipment.json")["equipments"]]
    for n, mark in enumerate(marks):
        write_png(os.path.join(configs, "Equip", mark + ".png"), badge(mark, n / len(marks), 3 + n % 6, 128, 64),
                  128, 64)
    cities = [0] + [city["cityId"] for city in read_fixture(fixtures, "cities.json")]
    for n, city in enumerate(cities):
        label = "?" if city == 0 else str(city)[:3]
        write_png(os.path.join(configs, "City", "city_%d.png" % city), badge(label, n / len(cities), 4 + n, 128, 64),
                  128, 64)


def box(kind, *parts):
    content = b"".join(parts)
    return struct.pack(">I", len(content) + 8) + kind.encode() + content


def full_box(kind, version_flags, *parts):
    return box(kind, struct.pack(">I", version_flags), *parts)


def mp4(seconds, fps, width=320, height=180):
    """A movie of one video track: frames of one byte each, timed at fps."""
    movie_scale, track_scale = 1000, fps * 1000
    frames = int(seconds * fps)
    matrix = struct.pack(">9I", 0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000)
    mvhd = full_box("mvhd", 0, struct.pack(">IIII", 0, 0, movie_scale, int(seconds * movie_scale)),
                    struct.pack(">IH", 0x10000, 0x100), bytes(10), matrix, bytes(24), struct.pack(">I", 2))
    tkhd = full_box("tkhd", 3, struct.pack(">IIIII", 0, 0, 1, 0, int(seconds * movie_scale)), bytes(8),
                    struct.pack(">hhH", 0, 0, 0), bytes(2), matrix, struct.pack(">II", width << 16, height << 16))
    mdhd = full_box("mdhd", 0, struct.pack(">IIII", 0, 0, track_scale, frames * (track_scale // fps)),
                    struct.pack(">HH", 0x55C4, 0))
    hdlr = full_box("hdlr", 0, bytes(4), b"vide", bytes(12), b"cyclegame video\0")
    stts = full_box("stts", 0, struct.pack(">III", 1, frames, track_scale // fps))
    stsz = full_box("stsz", 0, struct.pack(">II", 1, frames))
    stsc = full_box("stsc", 0, struct.pack(">IIII", 1, 1, frames, 1))
    ftyp = box("ftyp", b"isom", struct.pack(">I", 0x200), b"isommp41")
    mdat = box("mdat", bytes(frames))
    stco = full_box("stco", 0, struct.pack(">II", 1, len(ftyp) + 8))
    stbl = box("stbl", stts, stsc, stsz, stco)
    minf = box("minf", full_box("vmhd", 1, bytes(8)), stbl)
    trak = box("trak", tkhd, box("mdia", mdhd, hdlr, minf))
    return ftyp + mdat + box("moov", mvhd, trak)


def make_videos(fixtures):
    """Course videos as long as their course, and a short loop per coach and route."""
    folder = os.path.join(fixtures, "videos", "video")
    match = read_fixture(fixtures, "match.json")
    routes = {route["pathId"]: route["pathData"] for route in match["pathLines"]}
    for course in match["configCourses"]:
        wanted = [(course["video"], course["time"])] if course.get("video") else []
        for coach in filter(None, course.get("pilot", "").replace(",", " ").split()):
            wanted.append(("%s/%s.mp4" % (coach, routes[course["pathId"]]), 20))
        for name, seconds in wanted:
            os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
            with open(os.path.join(folder, name), "wb") as out:
                out.write(mp4(seconds, 30))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=os.path.join(root, "assets"))
    parser.add_argument("--fixtures", default=os.path.join(root, "standin", "fixtures"))
    options = parser.parse_args()
    for name, shape in SCENES.items():
        make_scene(options.assets, name, shape)
    for name, shape in PATHS.items():
        make_path(options.assets, name, shape)
    for name, routes in scene_routes(options.fixtures).items():
        carry_streamed(options.assets, name, routes)
    make_pictures(options.assets, options.fixtures)
    make_videos(options.fixtures)


if __name__ == "__main__":
    main()
