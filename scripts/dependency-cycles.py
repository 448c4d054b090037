#!/usr/bin/env python3
"""Finds files in src/ that depend on each other in a circle.

Two views, each reported as its strongly connected groups:
  * includes: a unit (Foo.h with Foo.cpp) depends on the units whose headers its files
    include with #include "...";
  * calls (with --objects BUILD_DIR): an object file depends on the object files that
    define the symbols it leaves undefined, which also catches two .cpp files of one
    class that call each other's members.
The folders' order (common < db < ... < shell) is kept by the build; this finds the
circles inside a folder and the ones that pass through a header only.
Exit status 1 when a circle is found.
"""

import argparse
import os
import re
import subprocess
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def source_files(src):
    for root, _, names in os.walk(src):
        for n in names:
            if n.endswith((".cpp", ".h")):
                yield os.path.join(root, n)


def unit_of(path):
    return os.path.splitext(path)[0]


def part_owners(src):
    """A header without a .cpp of its own, named after another unit of its folder
    (DataSetRow.h, QueryImpl.h), holds that unit's private parts: it belongs to it."""
    units = {unit_of(os.path.relpath(f, src)) for f in source_files(src) if f.endswith(".cpp")}
    owners = {}
    for f in source_files(src):
        me = unit_of(os.path.relpath(f, src))
        if not f.endswith(".h") or me in units:
            continue
        candidates = [u for u in units if os.path.dirname(u) == os.path.dirname(me) and me.startswith(u)]
        if candidates:
            owners[me] = max(candidates, key=len)
    return owners


def include_graph(src):
    edges = defaultdict(set)
    owners = part_owners(src)

    def unit(path):
        u = unit_of(os.path.relpath(path, src))
        return owners.get(u, u)

    for f in source_files(src):
        with open(f, encoding="utf-8") as fh:
            text = fh.read()
        me = unit(f)
        edges[me]
        for inc in INCLUDE.findall(text):
            target = os.path.join(src, inc)
            if not os.path.exists(target):
                target = os.path.join(os.path.dirname(f), inc)
            if not os.path.exists(target):
                continue
            other = unit(target)
            if other != me:
                edges[me].add(other)
    return edges


def nm_symbols(obj):
    out = subprocess.run(["nm", "-C", "--defined-only", obj], capture_output=True, text=True).stdout
    defined = set()
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] in "TWDBRV" and parts[1] != "":
            defined.add(parts[2])
    out = subprocess.run(["nm", "-C", "--undefined-only", obj], capture_output=True, text=True).stdout
    undefined = {line.strip().split(" ", 1)[1] for line in out.splitlines() if line.strip().startswith("U ")}
    return defined, undefined


def object_graph(src, build):
    objects = {}
    for root, _, names in os.walk(os.path.join(build, "src")):
        for n in names:
            if n.endswith(".cpp.o"):
                full = os.path.join(root, n)
                # <build>/src/<folder>/CMakeFiles/<target>.dir/<file>.cpp.o
                rel = os.path.relpath(full, os.path.join(build, "src")).split(os.sep)
                folder, file = rel[0], os.sep.join(rel[3:])[: -len(".o")]
                source = os.path.join(folder, file)
                if os.path.exists(os.path.join(src, source)):
                    objects[source] = full
    owner = {}
    uses = {}
    for source, obj in objects.items():
        defined, undefined = nm_symbols(obj)
        for s in defined:
            # Inline functions and templates are defined weakly in every user: only a
            # strong definition names the file a symbol belongs to.
            owner.setdefault(s, source)
        uses[source] = undefined
    edges = defaultdict(set)
    for source, undefined in uses.items():
        edges[source]
        for s in undefined:
            other = owner.get(s)
            if other and other != source:
                edges[source].add(other)
    return edges


def cycles(edges):
    """Tarjan's strongly connected components with more than one member."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = [0]
    sys.setrecursionlimit(10000)

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in edges.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                result.append(sorted(group))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return sorted(result)


def report(title, groups, edges):
    if not groups:
        print(f"{title}: nincs kör.")
        return
    print(f"{title}: {len(groups)} kör.")
    for g in groups:
        members = set(g)
        print("  " + ", ".join(g))
        for v in g:
            for w in sorted(edges[v] & members):
                print(f"    {v} -> {w}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", default=os.path.join(os.path.dirname(__file__), "..", "src"))
    parser.add_argument("--objects", metavar="BUILD_DIR", help="also the calls between object files")
    args = parser.parse_args()
    src = os.path.normpath(args.src)
    found = False
    edges = include_graph(src)
    groups = cycles(edges)
    report("Include-ok", groups, edges)
    found |= bool(groups)
    if args.objects:
        edges = object_graph(src, args.objects)
        groups = cycles(edges)
        report("Hívások", groups, edges)
        found |= bool(groups)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
