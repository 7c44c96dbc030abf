#!/usr/bin/env python3
"""The app layer's folder libraries link what their files include, no more.

    folder_links_test.py MANIFEST NM NAME=ARCHIVE... [--graph]

MANIFEST is written by FolderLinks.cmake: the umbrella's link items, each
folder library's folder, sources and links as CMake holds them, and Qt's
include folder. Each folder library must link exactly the folders, the
platform and the Qt modules its files include, PUBLIC those its headers
include and PRIVATE the rest. The libraries' own symbols (read with NM from
each ARCHIVE) give what the linker must find: every reference from one
folder to another is reached through those links or inside a link group of
the umbrella, and the link groups are exactly the folders that reach each
other in a cycle. --graph prints the include graph and the cycles.
"""
import os
import re
import subprocess
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.MULTILINE)
GROUP = re.compile(r'^\$<LINK_GROUP:RESCAN,([^>]*)>$')
LINK_ONLY = re.compile(r'^\$<LINK_ONLY:([^>]*)>$')
# nm's symbol kinds that define a symbol (strong, weak, unique, indirect).
DEFINED = set('TDBRVWui')


def read_manifest(path):
    umbrella, targets, qt_dirs, roots = [], {}, [], []
    with open(path, encoding='utf-8') as f:
        for line in f:
            fields = line.rstrip('\n').split('\t')
            if fields[0] == 'umbrella':
                umbrella.append(fields[1])
            elif fields[0] == 'qt':
                qt_dirs.append(fields[1])
            elif fields[0] == 'root':
                roots.append(fields[1])
            elif fields[0] == 'target':
                _, name, kind, value = fields
                t = targets.setdefault(name, {'dir': '', 'sources': [], 'link': [], 'interface': []})
                if kind == 'dir':
                    t['dir'] = value
                else:
                    t[kind].append(value)
    return umbrella, targets, qt_dirs, roots


def qt_modules(qt_dirs):
    """Qt's module folders by name: QtCore -> Qt6::Core."""
    roots = {os.path.dirname(d.rstrip('/')) for d in qt_dirs if os.path.basename(d.rstrip('/')) == 'QtCore'}
    if len(roots) != 1:
        sys.exit(f'cannot tell Qt\'s include folder from {qt_dirs}')
    root = roots.pop()
    return {m: os.path.join(root, m) for m in sorted(os.listdir(root))
            if m.startswith('Qt') and os.path.isdir(os.path.join(root, m))}


def owner(path, dirs):
    """The target whose folder holds path most closely, or None."""
    best = None
    for name, d in dirs.items():
        if (path + '/').startswith(d + '/') and (best is None or len(d) > len(dirs[best])):
            best = name
    return best


def files_of(t):
    """A folder library's listed sources and every source lying in its folder."""
    files = {os.path.normpath(os.path.join(t['dir'], s)) for s in t['sources']}
    files |= {os.path.join(t['dir'], f) for f in os.listdir(t['dir'])
              if f.endswith(('.h', '.cpp')) and os.path.isfile(os.path.join(t['dir'], f))}
    return sorted(files)


def includes(targets, folders, roots, modules, problems):
    """What each folder's files include: {folder: {'all': set, 'public': set}}."""
    dirs = {n: targets[n]['dir'] for n in targets}
    graph = {}
    for name in folders:
        needed = {'all': set(), 'public': set()}
        for path in files_of(targets[name]):
            with open(path, encoding='utf-8') as f:
                text = f.read()
            for quote, header in INCLUDE.findall(text):
                if quote == '"':
                    candidates = [os.path.join(os.path.dirname(path), header)] + [os.path.join(r, header) for r in roots]
                    found = next((os.path.normpath(c) for c in candidates if os.path.isfile(c)), None)
                    dep = owner(found, dirs) if found else None
                    if dep is None:
                        problems.append(f'{os.path.relpath(path)}: "{header}" is in no library of the app layer')
                        continue
                else:
                    first = header.split('/')[0]
                    module = first if first in modules and '/' in header else next(
                        (m for m, d in modules.items() if os.path.isfile(os.path.join(d, header))), None)
                    if module is None:
                        continue  # the C++ or the system library's
                    dep = 'Qt6::' + module[2:]
                if dep == name:
                    continue
                needed['all'].add(dep)
                if path.endswith('.h'):
                    needed['public'].add(dep)
        graph[name] = needed
    return graph


def declared(t, name, problems):
    links = set(t['link'])
    public, private = set(), set()
    for item in t['interface']:
        m = LINK_ONLY.match(item)
        (private if m else public).add(m.group(1) if m else item)
    if public | private != links:
        problems.append(f'{name}: its link items are not plain PUBLIC or PRIVATE ones: {sorted(links ^ (public | private))}')
    return links, public


def symbols(archive, nm):
    out = subprocess.run([nm, '-P', '-g', archive], capture_output=True, text=True, check=True).stdout
    defined, undefined = set(), set()
    for line in out.splitlines():
        fields = line.split()
        if len(fields) < 2 or line.endswith(':'):
            continue
        if fields[1] == 'U':
            undefined.add(fields[0])
        elif fields[1] in DEFINED:
            defined.add(fields[0])
    return defined, undefined - defined


def references(archives, nm):
    """{a: {b, ...}}: folder a's objects use a symbol that folder b defines."""
    syms = {n: symbols(a, nm) for n, a in archives.items()}
    where = defaultdict(set)
    for n, (defined, _) in syms.items():
        for s in defined:
            where[s].add(n)
    return {n: {b for s in undefined for b in where.get(s, ())} - {n} for n, (_, undefined) in syms.items()}


def cycles(graph):
    """The strongly connected components of more than one node (Tarjan)."""
    index, low, stack, on, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in graph.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = set()
            while True:
                w = stack.pop()
                on.discard(w)
                comp.add(w)
                if w == v:
                    break
            if len(comp) > 1:
                found.append(frozenset(comp))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return set(found)


def reach(start, links, groups):
    """What linking start brings in: its links, followed, a group whole."""
    seen, todo = set(), [start]
    while todo:
        v = todo.pop()
        if v in seen:
            continue
        seen.add(v)
        todo.extend(links.get(v, ()))
        for g in groups:
            if v in g:
                todo.extend(g)
    return seen


def main(argv):
    show = '--graph' in argv
    argv = [a for a in argv if a != '--graph']
    if len(argv) < 3:
        sys.exit(__doc__)
    manifest, nm, archive_args = argv[0], argv[1], argv[2:]
    umbrella, targets, qt_dirs, roots = read_manifest(manifest)
    archives = dict(a.split('=', 1) for a in archive_args)
    problems = []

    groups, folders = [], []
    for item in umbrella:
        m = GROUP.match(item)
        members = m.group(1).split(',') if m else [item]
        if m:
            groups.append(frozenset(members))
        folders.extend(members)
    if len(set(folders)) != len(folders):
        problems.append(f'the umbrella names a folder twice: {folders}')
    folders = sorted(set(folders))
    if not folders:
        sys.exit('the umbrella links no folder library')
    missing = [n for n in folders + sorted(set(archives) - set(folders)) if n not in targets or n not in archives]
    if missing:
        sys.exit(f'no folder, sources or archive known for {missing}')

    graph = includes(targets, folders, roots, qt_modules(qt_dirs), problems)
    links = {}
    for name in folders:
        have, public = declared(targets[name], name, problems)
        want, want_public = graph[name]['all'], graph[name]['public']
        for item in sorted(want - have):
            problems.append(f'{name} uses {item} but does not link it '
                            f'({"PUBLIC" if item in want_public else "PRIVATE"})')
        for item in sorted(have - want):
            problems.append(f'{name} links {item} but includes nothing of it')
        for item in sorted((want & have) & (want_public ^ public)):
            problems.append(f'{name} links {item} {"PUBLIC" if item in public else "PRIVATE"}, but its headers '
                            f'{"include" if item in want_public else "do not include"} it')
        links[name] = {d for d in have if d in archives}

    refs = references(archives, nm)
    for a in folders:
        brought = reach(a, links, groups)
        for b in sorted(refs[a] - brought):
            problems.append(f'{a} uses symbols of {b}, which neither its links nor a link group bring')
    # Every folder in a cycle of what the folders link or use is in the one
    # group of its cycle, and no other folder is in a group.
    combined = {n: links[n] | (refs[n] & set(folders)) for n in folders}
    want_groups = cycles(combined)
    for g in sorted(want_groups - set(groups), key=sorted):
        problems.append(f'the folders {sorted(g)} reach each other in a cycle, but are not one link group')
    for g in sorted(set(groups) - want_groups, key=sorted):
        problems.append(f'the link group {sorted(g)} is not a cycle of the folders')

    if show:
        print('folder includes (PUBLIC from its headers, PRIVATE from its sources only):')
        for name in folders:
            pub = sorted(graph[name]['public'])
            priv = sorted(graph[name]['all'] - graph[name]['public'])
            print(f'  {name}: PUBLIC {" ".join(pub) or "-"}; PRIVATE {" ".join(priv) or "-"}')
        print('symbols used from other folders, not through an include:')
        for name in folders:
            extra = sorted(refs[name] - graph[name]['all'])
            if extra:
                print(f'  {name} -> {" ".join(extra)}')
        print('cycles:', [sorted(g) for g in sorted(want_groups, key=sorted)])
    for p in problems:
        print(p)
    if problems:
        return 1
    print(f'{len(folders)} folder libraries link what they include; link groups: '
          f'{[sorted(g) for g in sorted(groups, key=sorted)]}')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
