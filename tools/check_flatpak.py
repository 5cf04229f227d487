#!/usr/bin/env python3
"""Checks what can be checked of the Flatpak manifest without building it: it is valid JSON,
names the application's id and its command, builds on the KDE 6 runtime, and keeps the
sandbox shut: no file system and no network access (a frame is saved through the file
chooser portal, which needs no permission), a display socket and nothing more.
Usage: tools/check_flatpak.py MANIFEST APP_ID"""
import json
import sys


def main(path, app_id):
    with open(path, encoding="utf-8") as f:
        manifest = json.load(f)
    failures = []
    if manifest.get("id") != app_id:
        failures.append(f"id is {manifest.get('id')!r}, not {app_id!r}")
    if manifest.get("command") != "tesserine":
        failures.append(f"command is {manifest.get('command')!r}")
    if manifest.get("runtime") != "org.kde.Platform" or manifest.get("sdk") != "org.kde.Sdk":
        failures.append("not on the KDE runtime and SDK")
    if not str(manifest.get("runtime-version", "")).startswith("6."):
        failures.append(f"runtime version {manifest.get('runtime-version')!r} is not KDE 6")
    args = manifest.get("finish-args", [])
    allowed = {"--share=ipc", "--socket=wayland", "--socket=fallback-x11", "--device=dri"}
    for arg in args:
        if arg not in allowed:
            failures.append(f"finish-arg {arg} opens the sandbox")
    for needed in ("--socket=wayland", "--socket=fallback-x11"):
        if needed not in args:
            failures.append(f"finish-args lack {needed}")
    modules = manifest.get("modules", [])
    names = [m.get("name") for m in modules]
    if not modules or names[-1] != "tesserine":
        failures.append(f"the application is not the last module: {names}")
    else:
        app = modules[-1]
        if app.get("buildsystem") != "cmake-ninja":
            failures.append("the application does not build with cmake-ninja")
        if not any(s.get("type") == "dir" for s in app.get("sources", [])):
            failures.append("the application is not built from this source tree")
    for module in modules:
        for source in module.get("sources", []):
            if source.get("type") == "git" and not (source.get("tag") or source.get("commit")):
                failures.append(f"{module.get('name')}: a git source without a tag or commit")
    for failure in failures:
        print("FAIL", failure, file=sys.stderr)
    print(f"{path}: {len(modules)} modules ({', '.join(names)}), finish-args {' '.join(args)}")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main(*sys.argv[1:3])
