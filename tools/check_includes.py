#!/usr/bin/python3
"""Checks that the source tree's includes run downward and never in a circle.

The floors, lowest first: common < app < graphics < widgets < scene < game < tools < bench.
A file includes only files of its own floor or lower. Inside app/, the platform layer
(app/platform/) is the floor everything stands on: it includes nothing of the project but
itself and common/. Every folder is a library of its own (app/platform shares app's), and no
two libraries include each other, directly or round a longer circle. Files of one folder do
not include each other in a circle either (a .h and its .cpp count as one file): a circle is
named with the includes that close it.

The libraries' link graph in CMakeLists.txt follows the same floors: a library never links
one above it, and a library that includes a folder links that folder's library.

Run it from anywhere; it prints every fault and exits 1 when there is one:

    /usr/bin/python3 tools/check_includes.py
"""

import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
FLOORS = ["common", "app", "graphics", "widgets", "scene", "game", "tools", "bench"]
PLATFORM = "app/platform"
# Folders whose includes are resolved against these folders as well as the tree's root, as
# their CMake targets add them.
EXTRA_INCLUDE_DIRS = {"tools": ["tools"], "bench": ["tools"]}
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def floor_of(path):
    top = path.split("/", 1)[0]
    return FLOORS.index(top) if top in FLOORS else None


def folder_of(path):
    return os.path.dirname(path)


def unit_of(path):
    """A header and its source file are one unit: one class or one small family."""
    return os.path.splitext(path)[0]


def source_files():
    files = []
    for top in FLOORS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(ROOT, top)):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(SOURCE_ENDINGS):
                    files.append(os.path.relpath(os.path.join(dirpath, name), ROOT))
    return files


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.DOTALL)
    return re.sub(r"//[^\n]*", "", text)


def resolve(includer, name, known):
    """The tree file an include names, or None for a file outside the tree (SDL's, gtest's)."""
    candidates = [os.path.join(folder_of(includer), name), name]
    top = includer.split("/", 1)[0]
    candidates += [os.path.join(extra, name) for extra in EXTRA_INCLUDE_DIRS.get(top, [])]
    for candidate in candidates:
        candidate = os.path.normpath(candidate)
        if candidate in known:
            return candidate
    return None


def read_includes(files):
    """(includer, included, line) for every include of a tree file."""
    known = set(files)
    edges = []
    for path in files:
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
            text = strip_comments(f.read())
        for match in INCLUDE.finditer(text):
            target = resolve(path, match.group(1), known)
            if target is not None and target != path:
                line = text.count("\n", 0, match.start()) + 1
                edges.append((path, target, line))
    return edges


def circles(nodes, successors):
    """The graph's strongly connected parts of more than one node (Tarjan's, iterative)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in nodes:
        if start in index:
            continue
        work = [(start, iter(sorted(successors.get(start, ()))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(successors.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                part = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    part.append(member)
                    if member == node:
                        break
                if len(part) > 1:
                    found.append(sorted(part))
    return found


def shortest_circle(part, successors):
    """One shortest round through the part, as a list of nodes that ends where it starts."""
    members = set(part)
    best = None
    for start in sorted(part):
        came_from, frontier, found = {start: None}, [start], None
        while frontier and found is None:
            following = []
            for node in frontier:
                for child in sorted(successors.get(node, ())):
                    if child not in members:
                        continue
                    if child == start:
                        found = node
                        break
                    if child not in came_from:
                        came_from[child] = node
                        following.append(child)
                if found is not None:
                    break
            frontier = following
        if found is None:
            continue
        path = [found]
        while came_from[path[-1]] is not None:
            path.append(came_from[path[-1]])
        path = list(reversed(path)) + [start]
        if best is None or len(path) < len(best):
            best = path
    return best


def describe_circle(part, successors, edges, key):
    """The includes that close one shortest round through a circle, one for each step."""
    round_trip = shortest_circle(part, successors)
    lines = []
    for a, b in zip(round_trip, round_trip[1:]):
        for includer, target, line in edges:
            if key(includer) == a and key(target) == b:
                lines.append("    %s:%d includes %s" % (includer, line, target))
                break
    return lines


def check_floors(edges):
    faults = []
    for includer, target, line in edges:
        own, other = floor_of(includer), floor_of(target)
        if other > own:
            faults.append("%s:%d includes %s: %s/ is above %s/" % (
                includer, line, target, FLOORS[other], FLOORS[own]))
        elif folder_of(includer) == PLATFORM and folder_of(target) != PLATFORM and \
                floor_of(target) != FLOORS.index("common"):
            faults.append("%s:%d includes %s: the platform layer includes nothing above it" % (
                includer, line, target))
    return faults


def library_of_folder(folder):
    """The library a folder builds into: app/platform is part of app's."""
    return "app" if folder == PLATFORM else folder


def check_circles(edges):
    faults = []
    between = {}
    for includer, target, _ in edges:
        a, b = library_of_folder(folder_of(includer)), library_of_folder(folder_of(target))
        if a != b:
            between.setdefault(a, set()).add(b)
    for part in circles(sorted(between), between):
        faults.append("the libraries %s include each other in a circle:" % ", ".join(
            p + "/" for p in part))
        faults += describe_circle(part, between, edges, lambda p: library_of_folder(folder_of(p)))
    return faults


def circles_within_folders(edges):
    """Files of one folder (a header and its source one file) that include each other round."""
    within = {}
    for includer, target, _ in edges:
        a, b = unit_of(includer), unit_of(target)
        if a != b and folder_of(includer) == folder_of(target):
            within.setdefault(a, set()).add(b)
    found = []
    for part in circles(sorted(within), within):
        found.append("%d files of %s/ include each other round: %s" % (
            len(part), folder_of(part[0]), ", ".join(os.path.basename(p) for p in part)))
        found += describe_circle(part, within, edges, unit_of)
    return found


def read_libraries():
    """name -> (folders, vendira libraries it links) from the top CMakeLists.txt."""
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        text = re.sub(r"#[^\n]*", "", f.read())
    libraries = {}
    for match in re.finditer(r"vendira_library\(\s*(\w+)([^)]*)\)", text):
        words = match.group(2).split()
        section, dirs, deps = None, [], []
        for word in words:
            if word in ("DIRS", "DEPS", "EXCLUDE"):
                section = word
            elif section == "DIRS":
                dirs.append(word)
            elif section == "DEPS" and word.startswith("vendira_"):
                deps.append(word)
        libraries[match.group(1)] = (dirs, deps)
    return libraries


def check_links(edges):
    libraries = read_libraries()
    if not libraries:
        return ["CMakeLists.txt: no vendira_library() found to check"]
    owner = {}
    for name, (dirs, _) in libraries.items():
        for folder in dirs:
            owner[folder] = name
    floor = {name: max(floor_of(d) for d in dirs) for name, (dirs, _) in libraries.items()}
    faults = []
    for name, (_, deps) in sorted(libraries.items()):
        for dep in deps:
            if dep in floor and floor[dep] > floor[name]:
                faults.append("CMakeLists.txt: %s links %s, a library of a floor above it" % (
                    name, dep))

    def reaches(name):
        seen, todo = set(), [name]
        while todo:
            current = todo.pop()
            if current in seen:
                continue
            seen.add(current)
            todo += libraries.get(current, ((), ()))[1]
        return seen

    for includer, target, line in edges:
        a, b = owner.get(folder_of(includer)), owner.get(folder_of(target))
        if a and b and b not in reaches(a):
            faults.append("%s:%d includes %s, but %s does not link %s" % (
                includer, line, target, a, b))
    return faults


def main():
    files = source_files()
    edges = read_includes(files)
    faults = check_floors(edges) + check_circles(edges) + check_links(edges)
    within = circles_within_folders(edges)
    if "--within" in sys.argv[1:]:
        for line in within:
            print(line)
    for fault in faults:
        print(fault)
    if faults:
        print("check_includes: %d fault(s)" % sum(1 for f in faults if not f.startswith("    ")))
        return 1
    print("check_includes: %d files, %d includes, all downward, no two libraries in a circle "
          "(%d circles of files within one library; --within lists them)" % (
              len(files), len(edges), sum(1 for f in within if not f.startswith("    "))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
