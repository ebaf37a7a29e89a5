#!/usr/bin/env python3
"""Checks that every module's declared dependencies are the ones its #includes use.

A module is a folder whose CMakeLists.txt calls derud_module(NAME <name> DEPS <modules>...).
Every C/C++ file under that folder belongs to it, except the files of subfolders that are
modules of their own and the files an add_executable() of that folder lists (a program's
main.cpp belongs to the program). Files under the module's Tests/ and Benchmarks/ folders are
its tests.

Rules (each failure names the file, the include and the modules):
  1. Declarations tell the truth: the modules a module's own files include are exactly the
     modules its DEPS name. A dependency that is declared but never included is an error
     unless it is a named link-only exception.
  2. Layers: a module includes only modules below it. The layer order is the order in which
     the build adds the modules: the DERUD_FOLDERS list of the top-level CMakeLists.txt, and
     within a folder the order of its derud_module and add_subdirectory calls. The modules of
     a named group (the foundation's cycle) form one layer and may include each other. An
     upward include is an error unless it is a named upward exception.
  3. Tests and benchmarks include only their own module, its dependencies (the closure of its
     DEPS and of what derud_link_modules(<name>Tests ...) adds) and those modules' test helpers
     (files in their Tests/). A module that only its tests need is a link-only exception.
     A module's own code never includes a test helper.
  4. Programs (add_executable + derud_link_modules) include only modules they link. Only a
     test host (a program in a folder whose name holds "Test", such as Tools/ScriptTestHost)
     may include their test helpers: a tool that ships data never builds on test code.
  5. Host stays apart: a module under Host/ includes, in its own code and in its tests, only
     Host modules (and system headers). What it needs from the engine moves into Host or goes
     behind an interface the engine fills; a named outside exception allows one include.
  6. README maps tell the truth: a README.md table whose last column is headed "May depend on"
     has a row a module: its first cell names the module (`Folder` or `Folder` (`Target`),
     a folder beside the README or a path from the root, or the target itself), its last cell
     the modules it depends on, by target name or by the folder beside the README, then after a
     ";" (or as names that are no module) the system libraries. The modules named are exactly
     the module's DEPS; "nothing" names none.

The exceptions live in one file (scripts/dependency-exceptions.txt), one per line:
    group <module> <module>... : <reason>
    upward <module or file> -> <module> : <reason>
    link-only <module> -> <module> : <reason>
    outside <Host module or file> -> <module> : <reason>
An upward exception names the including module, or one file of it (a path from the root) when
only that file may include the module above. An exception that no longer matches anything is
itself an error, so the list stays short.

Modules are discovered from the CMake files alone: a new module needs no configuration here.
Exit status: 0 when everything holds, 1 on any failure, 2 when the tree cannot be read.
"""

import argparse
import os
import re
import sys

SOURCE_EXTENSIONS = {".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".mm", ".y", ".yy", ".l", ".ll"}
TEST_FOLDERS = ("Tests", "Benchmarks")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SKIPPED_DIRS = {".git"}


class TreeError(Exception):
    pass


# ---------------------------------------------------------------------------------------------
# CMake reading: only what the build's own files use (commands, arguments, comments, quotes).

def cmake_commands(text):
    """Yields (name, arguments, line) for every command call of a CMake file, in order."""
    i = 0
    n = len(text)
    line = 1
    while i < n:
        c = text[i]
        if c == "#":
            if text.startswith("#[[", i) or text.startswith("#[=", i):
                end = text.find("]]", i)
                end = n if end < 0 else end + 2
            else:
                end = text.find("\n", i)
                end = n if end < 0 else end
            line += text.count("\n", i, end)
            i = end
            continue
        if c == "\n":
            line += 1
            i += 1
            continue
        m = re.compile(r"[A-Za-z_][A-Za-z0-9_]*\s*\(").match(text, i)
        if not m:
            i += 1
            continue
        name = m.group(0).split("(")[0].strip().lower()
        start_line = line
        j = m.end()
        depth = 1
        args = []
        token = ""
        while j < n and depth > 0:
            ch = text[j]
            if ch == '"':
                k = j + 1
                while k < n and text[k] != '"':
                    if text[k] == "\\":
                        k += 1
                    k += 1
                token += text[j + 1:k]
                line += text.count("\n", j, k)
                j = k + 1
                continue
            if ch == "#":
                end = text.find("\n", j)
                j = n if end < 0 else end
                continue
            if ch == "(":
                depth += 1
            elif ch == ")":
                depth -= 1
                if depth == 0:
                    break
            if ch.isspace() or ch in "()":
                if token:
                    args.append(token)
                    token = ""
                if ch == "\n":
                    line += 1
            else:
                token += ch
            j += 1
        if token:
            args.append(token)
        yield name, args, start_line
        i = j + 1


def keyword_lists(args, keywords):
    """Splits `args` of a cmake_parse_arguments-style call into {keyword: [values]}."""
    out = {k: [] for k in keywords}
    current = None
    for a in args:
        if a in keywords:
            current = a
        elif current:
            out[current].append(a)
    return out


def expand(value, folder_rel):
    """Resolves the path variables the build's files use; None when something stays unknown."""
    value = value.replace("${CMAKE_CURRENT_SOURCE_DIR}", folder_rel or ".")
    value = value.replace("${CMAKE_CURRENT_LIST_DIR}", folder_rel or ".")
    value = value.replace("${CMAKE_SOURCE_DIR}", ".").replace("${PROJECT_SOURCE_DIR}", ".")
    if "${" in value or "$<" in value:
        return None
    if not value.startswith("./") and value != ".":
        value = os.path.join(folder_rel, value) if folder_rel else value
    return os.path.normpath(value)


# ---------------------------------------------------------------------------------------------
# The tree: modules in build order, programs, file owners.

class Module:
    def __init__(self, name, folder, deps, cmake_file, order):
        self.name = name
        self.folder = folder           # relative to the root, "" for the root itself
        self.deps = deps               # declared, in declaration order
        self.cmake_file = cmake_file
        self.order = order


class Program:
    def __init__(self, name, folder, sources, globbed, cmake_file):
        self.name = name
        self.folder = folder
        self.sources = sources         # relative paths that could be resolved
        self.globbed = globbed         # a source list held a variable (a file(GLOB ...))
        self.links = None              # modules of derud_link_modules, None when never linked
        self.cmake_file = cmake_file


class Tree:
    def __init__(self, root):
        self.root = root
        self.modules = {}              # name -> Module
        self.programs = {}             # name -> Program
        self.unreached = []            # module folders the build never adds
        self.visited = set()
        self.order = 0
        self.suggested = {}            # module -> the DEPS its includes call for
        self.test_links = {}           # "<module>Tests" / "<module>Benchmarks" -> extra modules
        self._sources = None

    def rel(self, path):
        return os.path.relpath(path, self.root)

    def read(self):
        top = os.path.join(self.root, "CMakeLists.txt")
        if not os.path.isfile(top):
            raise TreeError(f"no CMakeLists.txt at {self.root}")
        self.read_folder("")
        # Module folders the build never adds are still read (their files must belong somewhere)
        # but stand above everything: the build does not know them.
        for dirpath, dirnames, filenames in self.walk():
            folder = os.path.normpath(self.rel(dirpath))
            folder = "" if folder == "." else folder
            if "CMakeLists.txt" in filenames and folder not in self.visited:
                before = set(self.modules)
                self.read_folder(folder, follow=False)
                self.unreached.extend(sorted(set(self.modules) - before))

    def read_folder(self, folder, follow=True):
        if folder in self.visited:
            return
        self.visited.add(folder)
        path = os.path.join(self.root, folder, "CMakeLists.txt")
        if not os.path.isfile(path):
            return
        cmake_file = os.path.normpath(os.path.join(folder, "CMakeLists.txt"))
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        variables = {}
        for name, args, line in cmake_commands(text):
            if name == "set" and args:
                variables[args[0]] = args[1:]
            elif name == "derud_module":
                lists = keyword_lists(args, ("NAME", "DEPS", "LIBS", "TEST_LIBS", "SOURCES"))
                if not lists["NAME"]:
                    raise TreeError(f"{cmake_file}:{line}: derud_module without NAME")
                mname = lists["NAME"][0]
                if mname in self.modules:
                    other = self.modules[mname]
                    raise TreeError(f"{cmake_file}:{line}: module {mname} is also declared in {other.cmake_file}")
                self.modules[mname] = Module(mname, folder, lists["DEPS"], cmake_file, self.order)
                self.order += 1
            elif name == "add_executable" and args:
                pname = args[0]
                rest = [a for a in args[1:] if a not in ("WIN32", "MACOSX_BUNDLE", "EXCLUDE_FROM_ALL")]
                if "IMPORTED" in rest or "ALIAS" in rest:
                    continue
                sources, globbed = [], False
                for a in rest:
                    resolved = expand(a, folder)
                    if resolved is None:
                        globbed = True
                    else:
                        sources.append(resolved)
                self.programs[pname] = Program(pname, folder, sources, globbed, cmake_file)
            elif name == "derud_link_modules" and args:
                program = self.programs.get(args[0])
                if program is not None:
                    program.links = (program.links or []) + args[1:]
                else:
                    # A module's test or benchmark executable linking more than the module's
                    # closure (what its tests need present but the module does not include).
                    self.test_links.setdefault(args[0], []).extend(args[1:])
            elif name == "add_subdirectory" and args and follow:
                sub = expand(args[0], folder)
                if sub is not None:
                    self.read_folder("" if sub == "." else sub)
            elif name == "foreach" and follow and len(args) >= 2 and args[1].startswith("${"):
                # foreach(folder ${DERUD_FOLDERS}) + add_subdirectory(${folder}): the folder list.
                var = args[1][2:-1]
                if var in variables and "add_subdirectory(${" + args[0] + "}" in text.replace(" ", ""):
                    for sub in variables[var]:
                        sub = expand(sub, folder)
                        if sub is not None and os.path.isfile(os.path.join(self.root, sub, "CMakeLists.txt")):
                            self.read_folder(sub)

    # -- files --------------------------------------------------------------------------------

    def walk(self):
        """The source tree without version control data and build folders (build*/ at the top)."""
        for dirpath, dirnames, filenames in os.walk(self.root):
            top = os.path.samefile(dirpath, self.root)
            dirnames[:] = sorted(d for d in dirnames
                                 if d not in SKIPPED_DIRS and not (top and d.startswith("build")))
            yield dirpath, dirnames, filenames

    def source_files(self):
        if self._sources is None:
            self._sources = [os.path.normpath(self.rel(os.path.join(dirpath, f)))
                             for dirpath, _, filenames in self.walk()
                             for f in sorted(filenames) if os.path.splitext(f)[1] in SOURCE_EXTENSIONS]
        return self._sources

    def assign_owners(self):
        """Maps every C/C++ file to (kind, name, is_test): kind 'module' or 'program'."""
        by_folder = {m.folder: m for m in self.modules.values()}
        listed = {}
        for p in self.programs.values():
            for s in p.sources:
                listed[s] = p
        owners = {}
        for f in self.source_files():
            if f in listed:
                owners[f] = ("program", listed[f].name, False)
                continue
            parts = f.split(os.sep)
            owner = None
            for k in range(len(parts) - 1, -1, -1):
                folder = os.sep.join(parts[:k])
                if folder in by_folder:
                    owner = by_folder[folder]
                    break
            if owner is not None:
                inner = parts[len(owner.folder.split(os.sep)) if owner.folder else 0:]
                owners[f] = ("module", owner.name, len(inner) > 1 and inner[0] in TEST_FOLDERS)
                continue
            # A program whose sources come from a glob owns the unclaimed files of its folder.
            for p in self.programs.values():
                if p.globbed and os.path.dirname(f) == p.folder:
                    owners[f] = ("program", p.name, False)
                    break
        return owners


def read_includes(root, path):
    out = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        in_comment = False
        for number, line in enumerate(f, 1):
            if in_comment:
                if "*/" in line:
                    in_comment = False
                    line = line.split("*/", 1)[1]
                else:
                    continue
            m = INCLUDE_RE.match(line)
            if m:
                out.append((number, m.group(1), m.group(2)))
            elif "/*" in line and "*/" not in line.split("/*", 1)[1]:
                in_comment = True
    return out


def resolve_include(root, including, bracket, target, files):
    candidates = []
    if bracket == '"':
        candidates.append(os.path.normpath(os.path.join(os.path.dirname(including), target)))
    candidates.append(os.path.normpath(target))
    for c in candidates:
        if c in files:
            return c
    return None


# ---------------------------------------------------------------------------------------------
# Exceptions.

class Exceptions:
    def __init__(self):
        self.groups = []               # (set of modules, reason, line)
        self.upward = {}               # (from, to) -> line
        self.link_only = {}            # (from, to) -> line
        self.outside = {}              # (Host module or file, module outside Host) -> line
        self.used = set()
        self.errors = []

    @staticmethod
    def read(path, shown):
        ex = Exceptions()
        if not os.path.isfile(path):
            return ex
        with open(path, encoding="utf-8") as f:
            for number, raw in enumerate(f, 1):
                text = raw.split("#", 1)[0].strip() if raw.lstrip().startswith("#") else raw.strip()
                if not text:
                    continue
                where = f"{shown}:{number}"
                head, sep, reason = text.partition(":")
                if not sep or not reason.strip():
                    ex.errors.append(f"{where}: an exception needs a reason after ':': {text}")
                    continue
                words = head.split()
                kind = words[0] if words else ""
                if kind == "group" and len(words) >= 3:
                    ex.groups.append((set(words[1:]), reason.strip(), where))
                elif kind in ("upward", "link-only", "outside") and len(words) == 4 and words[2] == "->":
                    table = {"upward": ex.upward, "link-only": ex.link_only, "outside": ex.outside}[kind]
                    table[(words[1], words[3])] = where
                else:
                    ex.errors.append(f"{where}: not an exception line (group A B ..., upward A -> B, "
                                     f"link-only A -> B, outside A -> B, each followed by ': reason'): {text}")
        return ex

    def group_of(self, module):
        for i, (members, _, _) in enumerate(self.groups):
            if module in members:
                return i
        return None


# ---------------------------------------------------------------------------------------------
# The check.

def closure(tree, names):
    seen, pending = [], list(names)
    while pending:
        m = pending.pop(0)
        if m in seen or m not in tree.modules:
            continue
        seen.append(m)
        pending.extend(tree.modules[m].deps)
    return set(seen)


README_ROW_NAME_RE = re.compile(r"`([^`]+)`")
README_DEPENDENCY_RE = re.compile(r"[A-Za-z][A-Za-z0-9_/.]*")


def readme_rows(root, tree):
    """Yields (readme, line, row name, module or None, named dependencies or None) for every row
    of a README table whose last column is headed "May depend on"."""
    by_folder = {m.folder: m for m in tree.modules.values()}
    for dirpath, _, filenames in tree.walk():
        if "README.md" not in filenames:
            continue
        path = os.path.join(dirpath, "README.md")
        readme = os.path.normpath(tree.rel(path))
        here = os.path.dirname(readme)
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.read().split("\n")

        # The folder beside the README first: Host's "UI" is Host/UI, not the engine's UI module.
        def module_named(name):
            beside = os.path.normpath(os.path.join(here, name))
            if beside in by_folder:
                return by_folder[beside]
            if name in tree.modules:
                return tree.modules[name]
            return by_folder.get(os.path.normpath(name))

        in_table = False
        for number, text in enumerate(lines, 1):
            cells = [c.strip() for c in text.strip().strip("|").split("|")] if text.lstrip().startswith("|") else None
            if cells is None:
                in_table = False
                continue
            if not in_table:
                in_table = cells[-1].lower() == "may depend on"
                continue
            if all(set(c) <= set("-: ") for c in cells):
                continue
            names = README_ROW_NAME_RE.findall(cells[0])
            if not names:
                continue
            module = module_named(names[-1]) or module_named(names[0])
            depends = cells[-1].split(";")[0]
            named = set()
            if depends.strip().lower() != "nothing":
                for word in README_DEPENDENCY_RE.findall(depends):
                    found = module_named(word)
                    if found is not None:
                        named.add(found.name)
            yield readme, number, names[0], module, named


def check(root, exceptions_path):
    tree = Tree(root)
    tree.read()
    shown_ex = os.path.relpath(exceptions_path, root)
    ex = Exceptions.read(exceptions_path, shown_ex)
    problems = list(ex.errors)

    for members, _, where in ex.groups:
        for m in sorted(members - set(tree.modules)):
            problems.append(f"{where}: group names {m}, which is no module")
    for table in (ex.upward, ex.link_only, ex.outside):
        for (a, b), where in table.items():
            for m in (a, b):
                if m not in tree.modules and not (table is not ex.link_only and m == a and os.sep in a):
                    problems.append(f"{where}: exception names {m}, which is no module")
            if os.sep in a and not os.path.isfile(os.path.join(root, a)):
                problems.append(f"{where}: exception names {a}, which is no file")

    owners = tree.assign_owners()
    files = set(owners) | set(tree.source_files())

    def describe(name):
        m = tree.modules.get(name)
        return f"{name} ({m.folder or '.'})" if m else name

    # The include sites of `owner` on `used` that no exception of the table names, by module or by
    # file; the exceptions that do are marked used.
    def unexcused(kind, table, owner, used, sites):
        if (owner, used) in table:
            ex.used.add((kind, owner, used))
            return []
        left = []
        for f, l, t in sites:
            if (f, used) in table:
                ex.used.add((kind, f, used))
            else:
                left.append((f, l, t))
        return left

    def layer_key(name):
        g = ex.group_of(name)
        if g is not None:
            return min(tree.modules[m].order for m in ex.groups[g][0] if m in tree.modules)
        return tree.modules[name].order

    def is_test_host(program):
        return "Test" in os.path.basename(tree.programs[program].folder)

    # Who includes what: per owner, the included module with every (file, line, text) that does.
    uses = {}        # (kind, owner, is_test) -> {module: [(file, line, include)]}
    for f in sorted(owners):
        kind, owner, is_test = owners[f]
        for line, bracket, target in read_includes(root, f):
            resolved = resolve_include(root, f, bracket, target, files)
            if resolved is None or resolved not in owners:
                continue
            tkind, towner, t_is_test = owners[resolved]
            if tkind != "module":
                if not (kind == "program" and towner == owner):
                    problems.append(f"{f}:{line}: includes \"{target}\", a file of program {towner}; "
                                    f"code that others include belongs in a module")
                continue
            if t_is_test and kind == "program" and not is_test_host(owner):
                problems.append(f"{f}:{line}: includes \"{target}\", a test helper of module "
                                f"{describe(towner)}; program {owner} is no test host, and only tests "
                                f"and test hosts may include test helpers")
                continue
            if t_is_test and not is_test and towner != owner and kind == "module":
                problems.append(f"{f}:{line}: includes \"{target}\", a test helper of module "
                                f"{describe(towner)}; only tests may include test helpers")
                continue
            if towner == owner and kind == "module":
                if t_is_test and not is_test:
                    problems.append(f"{f}:{line}: includes \"{target}\", a test file of its own "
                                    f"module; only tests may include test helpers")
                continue
            uses.setdefault((kind, owner, is_test), {}).setdefault(towner, []).append((f, line, target))

    for name in sorted(tree.modules, key=lambda n: tree.modules[n].order):
        module = tree.modules[name]
        own = uses.get(("module", name, False), {})
        declared = module.deps
        wanted = sorted((set(own) | {d for d in declared if (name, d) in ex.link_only}) - {name},
                        key=lambda n: tree.modules[n].order)
        if set(wanted) != set(declared):
            tree.suggested[name] = wanted
        for d in declared:
            if d not in tree.modules:
                problems.append(f"{module.cmake_file}: module {name} declares {d}, which is no module")
        if len(set(declared)) != len(declared):
            twice = sorted({d for d in declared if declared.count(d) > 1})
            problems.append(f"{module.cmake_file}: module {name} declares {', '.join(twice)} more than once")
        if name in declared:
            problems.append(f"{module.cmake_file}: module {name} declares itself")
        for used in sorted(set(own) - set(declared), key=lambda n: tree.modules[n].order):
            sites = own[used]
            lines = "".join(f"\n    {f}:{l}: #include \"{t}\"" for f, l, t in sites[:5])
            more = f"\n    ... and {len(sites) - 5} more" if len(sites) > 5 else ""
            problems.append(f"{module.cmake_file}: module {name} includes {describe(used)} but does not "
                            f"declare it in DEPS:{lines}{more}")
        for d in declared:
            if d in tree.modules and d != name and d not in own:
                if (name, d) in ex.link_only:
                    ex.used.add(("link-only", name, d))
                    continue
                problems.append(f"{module.cmake_file}: module {name} declares {describe(d)} in DEPS, but "
                                f"none of its files includes it (remove it, or name a link-only exception "
                                f"in {shown_ex})")
        for used in sorted(own, key=lambda n: tree.modules[n].order):
            if layer_key(used) <= layer_key(name):
                continue
            for f, l, t in unexcused("upward", ex.upward, name, used, own[used]):
                problems.append(f"{f}:{l}: includes \"{t}\": module {describe(name)} must not include "
                                f"{describe(used)}, which is above it in the layer order (move the code "
                                f"down, or name an upward exception in {shown_ex})")

        # Tests link the module's closure (and what the module's CMake files add to its test
        # executables); they may include that and its test helpers.
        extra = tree.test_links.get(name + "Tests", []) + tree.test_links.get(name + "Benchmarks", [])
        linked = closure(tree, [name] + extra)
        for used, sites in sorted(uses.get(("module", name, True), {}).items()):
            if used in linked:
                continue
            for f, l, t in sites:
                problems.append(f"{f}:{l}: includes \"{t}\": the tests of module {name} include "
                                f"{describe(used)}, which is not among {name}'s dependencies (its "
                                f"DEPS, transitively); what only the tests need is declared as a "
                                f"link-only exception in {shown_ex}")

    # Host's boundary: its modules' code and tests include Host modules only.
    def in_host(name):
        folder = tree.modules[name].folder
        return folder == "Host" or folder.startswith("Host/")

    for (kind, owner, is_test), used_modules in sorted(uses.items()):
        if kind != "module" or not in_host(owner):
            continue
        for used, sites in sorted(used_modules.items()):
            if in_host(used):
                continue
            for f, l, t in unexcused("outside", ex.outside, owner, used, sites):
                problems.append(f"{f}:{l}: includes \"{t}\": Host module {describe(owner)} must not include "
                                f"{describe(used)}, which is outside Host/ (move what it needs into Host, put it "
                                f"behind an interface the engine fills, or name an outside exception in {shown_ex})")

    for pname in sorted(tree.programs):
        program = tree.programs[pname]
        own = uses.get(("program", pname, False), {})
        if program.links is None:
            continue
        for d in program.links:
            if d not in tree.modules:
                problems.append(f"{program.cmake_file}: program {pname} links {d}, which is no module")
        linked = closure(tree, program.links)
        for used, sites in sorted(own.items()):
            if used in linked:
                continue
            for f, l, t in sites:
                problems.append(f"{f}:{l}: includes \"{t}\": program {pname} includes {describe(used)}, "
                                f"which it does not link (derud_link_modules in {program.cmake_file})")

    for readme, number, name, module, named in readme_rows(root, tree):
        if module is None:
            problems.append(f"{readme}:{number}: the row of {name} names no module")
            continue
        declared = set(module.deps)
        for d in sorted(declared - named):
            problems.append(f"{readme}:{number}: the row of {name} leaves out {d}, which module {module.name} "
                            f"declares in DEPS ({module.cmake_file})")
        for d in sorted(named - declared):
            problems.append(f"{readme}:{number}: the row of {name} names {d}, which module {module.name} "
                            f"does not declare in DEPS ({module.cmake_file})")

    for kind, table in (("upward", ex.upward), ("link-only", ex.link_only), ("outside", ex.outside)):
        for (a, b), where in sorted(table.items(), key=lambda kv: kv[1]):
            known = a in tree.modules or os.path.isfile(os.path.join(root, a))
            if (kind, a, b) not in ex.used and known and b in tree.modules:
                problems.append(f"{where}: {kind} exception {a} -> {b} is no longer needed; remove it")

    return tree, problems


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.dirname(here), help="source tree (default: this checkout)")
    parser.add_argument("--exceptions", help="exception file (default: <root>/scripts/dependency-exceptions.txt)")
    parser.add_argument("--list", action="store_true", help="print every module's layer and dependencies")
    parser.add_argument("--suggest", action="store_true", help="print the DEPS each mismatching module's includes call for")
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    exceptions_path = os.path.abspath(args.exceptions or os.path.join(root, "scripts", "dependency-exceptions.txt"))
    try:
        tree, problems = check(root, exceptions_path)
    except (TreeError, OSError) as e:
        print(f"dependency check: {e}", file=sys.stderr)
        return 2
    if args.list:
        for name in sorted(tree.modules, key=lambda n: tree.modules[n].order):
            m = tree.modules[name]
            print(f"{m.order:3} {name:24} {m.folder:40} DEPS {' '.join(m.deps)}")
    for name in tree.unreached:
        print(f"dependency check: note: module {name} ({tree.modules[name].folder}) is not added by the "
              f"build; it is checked as the top layer")
    for p in problems:
        print(f"dependency check: {p}", file=sys.stderr)
    if args.suggest:
        for name in sorted(tree.suggested, key=lambda n: tree.modules[n].order):
            m = tree.modules[name]
            print(f"{m.cmake_file}: derud_module(NAME {name} DEPS {' '.join(tree.suggested[name])} ...)")
    if problems:
        print(f"dependency check: FAILED, {len(problems)} problem(s) in {len(tree.modules)} modules "
              f"(rules at the top of scripts/check-dependencies.py; --suggest prints the DEPS lines "
              f"the includes call for)", file=sys.stderr)
        return 1
    print(f"dependency check: {len(tree.modules)} modules and {len(tree.programs)} programs: "
          f"declarations match includes, no upward includes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
