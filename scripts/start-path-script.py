#!/usr/bin/env python3
"""Writes the linker script that lays the profiled functions of our binaries together.

Usage: start-path-script.py <callgrind profile> <linker script to write> <binary>...
The profile must be taken with --demangle=no, so that each name is its section's name.
"""
import re
import subprocess
import sys


def defined_functions(binary):
    table = subprocess.run(['nm', '--defined-only', binary], capture_output=True, text=True, check=True).stdout
    for line in table.splitlines():
        fields = line.split()
        # Static constructors already lie together in .text.startup.
        if len(fields) == 3 and fields[1] in 'tTwW' and not fields[2].startswith('_GLOBAL__'):
            yield fields[2]


def profiled_functions(profile):
    # Callgrind names each function once in full, then by "(id)".
    names = {}
    for line in open(profile, errors='replace'):
        key, _, value = line.rstrip('\n').partition('=')
        if key not in ('fn', 'cfn'):
            continue
        m = re.match(r'\((\d+)\)(?: (.*))?$', value)
        if not m:
            yield value
            continue
        if m.group(2) is not None:
            names[m.group(1)] = m.group(2)
        yield names.get(m.group(1), '')


def main():
    profile, script, binaries = sys.argv[1], sys.argv[2], sys.argv[3:]
    # The names decide, not the object callgrind files a function under: code already laid out
    # in .text.start is profiled under no object at all.
    ours = {name for binary in binaries for name in defined_functions(binary)}
    functions = set()
    for function in profiled_functions(profile):
        if function not in ours:
            continue
        functions.add(function)
        # A constructor or destructor that is one body for both of its kinds has its section
        # under the base-object name, though the profile may give the complete-object one.
        base = re.sub(r'([CD])1(E|I)', r'\g<1>2\2', function)
        if base in ours:
            functions.add(base)
    with open(script, 'w') as out:
        out.write('/* Made by scripts/order-start-path.sh: the code the app runs at start, together. */\n')
        out.write('SECTIONS\n{\n  .text.start :\n  {\n')
        for function in sorted(functions):
            out.write('    *(.text.%s)\n' % function)
        out.write('  }\n}\nINSERT BEFORE .text;\n')
    print('%d functions' % len(functions))


main()
