#!/usr/bin/python3
"""Reads a Debian machine-readable copyright file with python-debian, strictly, and prints its
paragraphs as JSON: {"header": {...}, "files": [...], "licenses": [...]}. A file that is not
machine-readable: the parser's reason on standard error, exit status 1."""
import json
import sys
import warnings

from debian.copyright import Copyright, NotMachineReadableError

warnings.simplefilter('error')  # python-debian warns of what its strict mode lets pass
try:
    with open(sys.argv[1], encoding='utf-8') as source:
        copyright = Copyright(source, strict=True)
except (NotMachineReadableError, ValueError, Warning) as error:
    print(f'{sys.argv[1]}: {error}', file=sys.stderr)
    sys.exit(1)


def licence(paragraph):
    return {'name': paragraph.license.synopsis, 'text': paragraph.license.text}


print(json.dumps({
    'header': {'format': copyright.header.format, 'name': copyright.header.upstream_name},
    'files': [{'files': list(p.files), 'copyright': p.copyright, 'license': licence(p), 'comment': p.comment}
              for p in copyright.all_files_paragraphs()],
    'licenses': [licence(p) for p in copyright.all_license_paragraphs()],
}))
