#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Packs a target's units into unity batches (cmake/QvxUnity.cmake).

Units of one batch share a translation unit, so two of them must not define
the same name at namespace scope: our units keep their helpers in anonymous
namespaces, and many use the same helper names. This script reads each unit,
collects the names it defines at namespace scope (functions with a body,
variables, types with a body, enumerators, aliases, macro calls such as
Q_DECLARE_METATYPE) and packs units whose names do not meet, in name order
within each folder, into batches of at most the given size. A unit that
defines a macro before an include (a header that compiles differently for
it) keeps its own compile; a macro a unit defines is undefined after it; a
unit with a using-directive at namespace scope goes last in its batch.

It takes the requests of all targets in one file (see main()), writes
<out root>/<target>/<folder>_<n>.cpp (only when the text changes, so the
build recompiles nothing that stayed the same), removes batch files no
longer made, and prints one line per batch for CMake: the target, the
batch file, then its members, separated by "|". A wrapping header puts
every unit, batched or not, into a generated one that includes the header
first. For a program the units are linked into one, and a type or
variable with external linkage that two of them define is an error. "own FILE..." lists the test files
that keep a program of their own (tests/guisupport/qvxtestprogram.h).

The scan is a tokenizer, not a compiler: it errs towards seeing a clash
(then two units only land in different batches). A clash it misses shows
as a compile error (a redefinition, an ambiguous call) that names both
units; configuring the build again repacks the batches.

usage: unity_batches.py [--cache FILE] OUT_ROOT ROOT REQUESTS
       unity_batches.py [--cache FILE] own FILE...
"""
import json
import os
import re
import sys

KEYWORDS = {
    'alignas', 'alignof', 'auto', 'bool', 'break', 'case', 'catch', 'char', 'class', 'const',
    'constexpr', 'const_cast', 'continue', 'decltype', 'default', 'delete', 'do', 'double',
    'dynamic_cast', 'else', 'enum', 'explicit', 'export', 'extern', 'false', 'float', 'for',
    'friend', 'goto', 'if', 'inline', 'int', 'long', 'mutable', 'namespace', 'new', 'noexcept',
    'nullptr', 'operator', 'private', 'protected', 'public', 'register', 'reinterpret_cast',
    'return', 'short', 'signed', 'sizeof', 'static', 'static_assert', 'static_cast', 'struct',
    'switch', 'template', 'this', 'thread_local', 'throw', 'true', 'try', 'typedef', 'typeid',
    'typename', 'union', 'unsigned', 'using', 'virtual', 'void', 'volatile', 'while', 'final',
    'override',
}
# A string literal (after strip()), a name, a number, or one punctuator.
TOKEN = re.compile(r'""|[A-Za-z_]\w*|\.?\d[\w.]*|::|->|\.\.\.|\S')
MACRO_CALL = re.compile(r'^[A-Z][A-Z0-9_]*$')
IDENT = re.compile(r'^[A-Za-z_]\w*$')


LITERALS = re.compile(r"""
    (?P<num>\b\d[\w.']*)
  | (?P<line>//[^\n]*)
  | (?P<block>/\*.*?(?:\*/|\Z))
  | (?P<raw>(?:\b(?:u8|u|U|L)?R)"(?P<delim>[^()\\\s]{0,16})\(.*?\)(?P=delim)")
  | (?P<str>"(?:\\.|[^"\\\n])*")
  | (?P<chr>'(?:\\.|[^'\\\n])+')
""", re.S | re.X)


def strip(text):
    """The code without comments; string literals become "" and character
    literals 0. Continued lines are joined; line breaks stay."""
    def plain(m):
        if m.group('num') is not None:
            return m.group('num').replace("'", '')
        if m.group('line') is not None:
            return ''
        lines = '\n' * m.group(0).count('\n')
        if m.group('block') is not None:
            return ' ' + lines
        if m.group('chr') is not None:
            return ' 0 '
        return '""' + lines
    return LITERALS.sub(plain, text.replace('\\\n', ' '))


def without_attributes(decl):
    out = []
    k = 0
    while k < len(decl):
        if decl[k] == '[' and k + 1 < len(decl) and decl[k + 1] == '[':
            depth = 0
            while k < len(decl):
                depth += 1 if decl[k] == '[' else -1 if decl[k] == ']' else 0
                k += 1
                if depth == 0:
                    break
            continue
        out.append(decl[k])
        k += 1
    return out


class Unit:
    def __init__(self, path):
        self.path = path
        self.names = set()
        # Types and variables with external linkage (outside an anonymous
        # namespace, not static or const): two units of one program must not
        # both define one.
        self.external = set()
        # Functions with external linkage it defines outside its classes.
        self.functions = set()
        self.macros = []
        self.alone = False
        self.using = False
        # Alias name -> the type it names: Q_DECLARE_METATYPE of two aliases
        # of one type in two units is one specialisation defined twice.
        self.aliases = {}
        text = strip(open(path, encoding='utf-8', errors='replace').read())
        code = []
        seen_define = False
        for line in text.split('\n'):
            s = line.strip()
            if s.startswith('#'):
                d = s[1:].strip()
                if d.startswith('define'):
                    m = re.match(r'define\s+(\w+)', d)
                    if m and m.group(1) not in self.macros:
                        self.macros.append(m.group(1))
                    seen_define = True
                elif d.startswith('include') and seen_define:
                    # A header that may compile differently for this unit.
                    self.alone = True
                code.append('')
            else:
                code.append(line)
        self.scan('\n'.join(code))

    def scan(self, code):
        self.toks = TOKEN.findall(code)
        self.walk(0, (), False)

    def add(self, path, name, external=False):
        # Batches compare bare names: a using-directive or a namespace the
        # two units share makes a name of one meet the other's.
        self.names.add(name)
        if external and name != 'operator':
            self.external.add('::'.join(path + (name,)))

    def skip_group(self, i, open_, close):
        """Index after the group opened at toks[i]."""
        depth = 0
        while i < len(self.toks):
            t = self.toks[i]
            if t == open_:
                depth += 1
            elif t == close:
                depth -= 1
                if depth == 0:
                    return i + 1
            i += 1
        return i

    def walk(self, i, path, anon):
        """Reads the declarations of one namespace body from toks[i]; returns the
        index after its closing brace."""
        toks = self.toks
        decl = []
        while i < len(toks):
            t = toks[i]
            if t == '}':
                return i + 1
            if t == ';':
                self.declared(decl, path, anon, body=False)
                decl = []
                i += 1
                continue
            if not decl and MACRO_CALL.match(t) and i + 1 < len(toks) and toks[i + 1] == '(':
                end = self.skip_group(i + 1, '(', ')')
                args = ' '.join(toks[i + 2:end - 1])
                self.add(path, t + '(' + self.aliases.get(args, args) + ')')
                # TEST(...) { ... }: the macro's body goes with it.
                if end < len(toks) and toks[end] == '{':
                    end = self.skip_group(end, '{', '}')
                i = end
                continue
            if t == '(':
                end = self.skip_group(i, '(', ')')
                decl.extend(toks[i:end])
                i = end
                continue
            if t == '{':
                if decl[:1] == ['namespace'] or decl[:2] == ['inline', 'namespace']:
                    names = [x for x in decl if x not in ('inline', 'namespace', '::')]
                    i = self.walk(i + 1, path + tuple(names), anon or not names)
                    decl = []
                    continue
                if decl[:2] == ['extern', '""']:
                    i = self.walk(i + 1, path, anon)
                    decl = []
                    continue
                end = self.skip_group(i, '{', '}')
                kind = self.body_kind(decl)
                if kind == 'type':
                    self.type_defined(decl, path, toks[i + 1:end - 1], anon)
                    # "struct X {...} x;" goes on to its declarators.
                    decl = []
                elif kind == 'function':
                    self.declared(decl, path, anon, body=True)
                    decl = []
                else:
                    decl.extend(['{}'])
                i = end
                continue
            decl.append(t)
            i += 1
        return i

    @staticmethod
    def body_kind(decl):
        head = Unit.without_template(decl)
        depth = 0
        parens = 0
        for t in head:
            if t in ('(', '['):
                parens += 1
            elif t in (')', ']'):
                parens -= 1
            elif parens:
                continue
            elif t == '=' and depth <= 0:
                return 'init'
            elif t == '<':
                depth += 1
            elif t == '>':
                depth -= 1
        if any(t in ('class', 'struct', 'union', 'enum') for t in head[:3]) and '(' not in head:
            return 'type'
        if '(' in head:
            return 'function'
        return 'init'

    @staticmethod
    def without_template(decl):
        out = list(decl)
        while out[:1] == ['template'] and len(out) > 1 and out[1] == '<':
            depth = 0
            for k in range(1, len(out)):
                if out[k] == '<':
                    depth += 1
                elif out[k] == '>':
                    depth -= 1
                    if depth == 0:
                        out = out[k + 1:]
                        break
            else:
                break
        return out

    def type_defined(self, decl, path, body, anon):
        head = without_attributes(self.without_template(decl))
        name = None
        for k, t in enumerate(head):
            if t in ('class', 'struct', 'union', 'enum'):
                rest = [x for x in head[k + 1:] if x not in ('class', 'struct', 'final')]
                if rest and IDENT.match(rest[0]) and rest[0] not in KEYWORDS:
                    if len(rest) > 1 and rest[1] == '<':
                        # A specialisation: its arguments are part of the name.
                        close = rest.index('>') if '>' in rest else len(rest)
                        name = ' '.join(rest[:close + 1])
                    elif len(rest) < 2 or rest[1] != '::':
                        name = rest[0]
                if t == 'enum':
                    scoped = k + 1 < len(head) and head[k + 1] in ('class', 'struct')
                    if not scoped:
                        self.enumerators(body, path)
                break
        if name:
            self.add(path, name, external=not anon and '<' not in name)

    def enumerators(self, body, path):
        expect = True
        depth = 0
        for t in body:
            if t in ('(', '{', '<', '['):
                depth += 1
            elif t in (')', '}', '>', ']'):
                depth -= 1
            elif t == ',' and depth == 0:
                expect = True
                continue
            if expect and depth == 0 and IDENT.match(t):
                self.add(path, t)
            expect = False

    def declared(self, decl, path, anon, body):
        head = without_attributes(self.without_template(decl))
        if not head:
            return
        if head[0] == 'using':
            if len(head) > 1 and head[1] == 'namespace':
                self.using = True
            elif len(head) > 2 and head[2] == '=':
                self.add(path, head[1])
                self.aliases[head[1]] = ' '.join(head[3:])
            elif IDENT.match(head[-1]):
                # "using ns::name;" brings the name in.
                self.add(path, head[-1])
            return
        if body and head[:2] == ['extern', '""']:
            head = head[2:]
        if not head or head[0] in ('extern', 'friend', 'static_assert', 'template', 'namespace'):
            return
        if head[0] == 'typedef':
            idents = [t for t in head if IDENT.match(t) and t not in KEYWORDS]
            if idents:
                self.add(path, idents[-1])
                if head[-1] == idents[-1]:
                    self.aliases[idents[-1]] = ' '.join(head[1:-1])
            return
        if any(t in ('class', 'struct', 'union', 'enum') for t in head[:2]) and '{}' not in head:
            return  # a forward declaration
        # The declarator: the last plain name before the first "(", "=", "[",
        # "{" or "," at the top level; a name after "::" is a member's.
        name = None
        prev = None
        depth = 0
        for t in head:
            if t == '<':
                depth += 1
            elif t == '>':
                depth -= 1
            elif depth <= 0 and t in ('(', '=', '[', '{}', ',', ':'):
                break
            elif depth <= 0 and IDENT.match(t) and t not in KEYWORDS:
                name = None if prev == '::' else t
            elif depth <= 0 and t == 'operator':
                name = 'operator'
            prev = t
        if name is not None:
            internal = anon or any(t in ('static', 'const', 'constexpr') for t in head[:head.index(name)])
            # A prototype names what another unit defines.
            # Functions may share a name as overloads; a duplicate definition
            # is the linker's error.
            self.add(path, name, external=not internal and '(' not in head)
            if body and not internal and name not in ('main', 'PrintTo', 'operator'):
                self.functions.add('::'.join(path + (name,)))


class Cache:
    """What the scan found in each file, kept between configure runs beside
    the batches and used while a file's time and size stay the same."""
    FIELDS = ('names', 'external', 'functions', 'macros', 'alone', 'using')
    # Bumped when the scan finds more, so that older entries are read again.
    VERSION = 2

    def __init__(self, path):
        self.path = path
        self.entries = {}
        self.changed = False
        if path and os.path.exists(path):
            try:
                with open(path, encoding='utf-8') as fh:
                    self.entries = json.load(fh)
            except ValueError:
                self.entries = {}

    def unit(self, path):
        st = os.stat(path)
        stamp = [st.st_mtime_ns, st.st_size, self.VERSION]
        entry = self.entries.get(path)
        if entry and entry['stamp'] == stamp:
            u = Unit.__new__(Unit)
            u.path = path
            for k in self.FIELDS:
                v = entry[k]
                setattr(u, k, set(v) if k in ('names', 'external', 'functions') else v)
            return u
        u = Unit(path)
        self.entries[path] = dict(stamp=stamp, **{
            k: sorted(getattr(u, k)) if isinstance(getattr(u, k), set) else getattr(u, k) for k in self.FIELDS})
        self.changed = True
        return u

    def save(self):
        if self.path and self.changed:
            os.makedirs(os.path.dirname(self.path), exist_ok=True)
            with open(self.path + '.tmp', 'w', encoding='utf-8') as fh:
                json.dump(self.entries, fh)
            os.replace(self.path + '.tmp', self.path)


def own_programs(files, cache):
    """The test files that need a program of their own, with the reason."""
    for f in files:
        u = cache.unit(f)
        if u.functions:
            print('%s|defines %s' % (f, ', '.join(sorted(u.functions)[:3])))


class Clash(Exception):
    pass


def batches(out_dir, batch, base, root, files, program, wrap, cache):
    """The batches of one target, as (batch file, member paths) pairs."""
    result = []
    units = []
    for f in sorted(set(files), key=lambda f: f[6:] if f.startswith('alone:') else f):
        # "alone:FILE" keeps its own compile (SKIP_UNITY_BUILD_INCLUSION).
        units.append(cache.unit(f[6:] if f.startswith('alone:') else f))
        units[-1].alone |= f.startswith('alone:')
    if program:
        # Units linked into one program: a type with external linkage
        # defined twice is one definition for the linker, silently.
        seen = {}
        clashes = []
        for u in units:
            for name in sorted(u.external - {'main'}):
                if name in seen:
                    clashes.append('%s: %s and %s' % (name, seen[name], u.path))
                seen.setdefault(name, u.path)
        if clashes:
            raise Clash('units linked into one program both define (put one in an anonymous namespace):\n  '
                        + '\n  '.join(clashes))
    folders = {}
    for u in units:
        folder = os.path.dirname(os.path.relpath(u.path, root))
        folders.setdefault(folder, []).append(u)
    os.makedirs(out_dir, exist_ok=True)
    made = set()
    for folder in sorted(folders):
        key = re.sub(r'\W', '_', folder) or 'top'
        packed = []
        # Units with a using-directive go last, one per batch.
        for u in sorted(folders[folder], key=lambda u: (u.alone, u.using)):
            if u.alone:
                packed.append([u])
                continue
            for b in packed:
                if len(b) < batch and not b[0].alone and not (u.using and b[-1].using) \
                        and not any(u.names & v.names for v in b):
                    b.append(u)
                    break
            else:
                packed.append([u])
        for n, b in enumerate(x for x in packed if len(x) > 1 or wrap):
            out = os.path.join(out_dir, '%s_%d.cpp' % (key, n))
            text = ['// Generated at configure time by tools/unity_batches.py: these units',
                    '// compiled as one. Should two of them clash after an edit, configure',
                    '// the build again (cmake build) and the batches are packed anew.']
            # GCC spares a unit's own file the warning about a class whose
            # member's type lies in an anonymous namespace (such a class is
            # defined once); its members here are included files.
            text.append('#if defined(__GNUC__) && !defined(__clang__)')
            text.append('#pragma GCC diagnostic ignored "-Wsubobject-linkage"')
            text.append('#endif')
            if wrap:
                text.append('#include "%s"' % wrap)
            for u in b:
                text.append('#include "%s"' % os.path.relpath(u.path, base))
                for m in u.macros:
                    text.append('#undef %s' % m)
            text = '\n'.join(text) + '\n'
            old = None
            if os.path.exists(out):
                with open(out, encoding='utf-8') as fh:
                    old = fh.read()
            if old != text:
                with open(out, 'w', encoding='utf-8') as fh:
                    fh.write(text)
            made.add(os.path.basename(out))
            result.append((out, [u.path for u in b]))
    for f in os.listdir(out_dir):
        if f.endswith('.cpp') and f not in made:
            os.remove(os.path.join(out_dir, f))
    return result


def main():
    args = sys.argv[1:]
    cache = Cache(None)
    if args[:1] == ['--cache']:
        cache = Cache(args[1])
        args = args[2:]
    if args[:1] == ['own']:
        own_programs(args[1:], cache)
    else:
        # One request per line: target, batch size, base folder, "program"
        # or "-", the header to wrap with or "-", then the sources, all
        # separated by tabs. Each batch is printed as "target|batch|members...".
        out_root, root, requests = args
        failed = []
        with open(requests, encoding='utf-8') as fh:
            for line in fh.read().splitlines():
                target, batch, base, program, wrap, *files = line.split('\t')
                try:
                    made = batches(os.path.join(out_root, target), int(batch), base, root, files,
                                   program == 'program', None if wrap == '-' else wrap, cache)
                except Clash as e:
                    failed.append('%s: %s' % (target, e))
                    continue
                for out, members in made:
                    print('|'.join([target, out] + members))
        if failed:
            sys.stderr.write('\n'.join(failed) + '\n')
            sys.exit(1)
    cache.save()


if __name__ == '__main__':
    main()
