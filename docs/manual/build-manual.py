#!/usr/bin/env python3
"""Turns the manual's Markdown chapters into one self-contained HTML page: the style sheet and every
picture are embedded, so the page opens from any folder, offline, in any browser.

Usage: build-manual.py --output "Lumenor Manual.html" --css manual.css --title TEXT chapter.md...
Needs python3-markdown (Debian). Pictures are looked up relative to the chapter that names them."""
import argparse
import base64
import html
import os
import re
import sys

try:
    import markdown
except ImportError:
    sys.exit('build-manual.py: the Python module "markdown" is missing (Debian package python3-markdown)')

MIME = {'.png': 'image/png', '.svg': 'image/svg+xml', '.jpg': 'image/jpeg', '.jpeg': 'image/jpeg'}


def embed_pictures(text, folder):
    def replace(match):
        source = html.unescape(match.group(2))
        if re.match(r'^[a-z]+:', source):
            return match.group(0)
        path = os.path.join(folder, source)
        mime = MIME.get(os.path.splitext(path)[1].lower())
        if mime is None or not os.path.isfile(path):
            sys.exit('build-manual.py: picture "%s" not found or of an unknown kind' % path)
        with open(path, 'rb') as file:
            data = base64.b64encode(file.read()).decode('ascii')
        return '%sdata:%s;base64,%s%s' % (match.group(1), mime, data, match.group(3))
    return re.sub(r'(<img[^>]*?\bsrc=")([^"]+)(")', replace, text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--output', required=True)
    parser.add_argument('--css', required=True)
    parser.add_argument('--title', required=True)
    parser.add_argument('chapters', nargs='+')
    arguments = parser.parse_args()

    converter = markdown.Markdown(extensions=['extra', 'toc', 'sane_lists'],
                                  extension_configs={'toc': {'toc_depth': '2-3', 'title': 'Contents'}})
    # One document: the table of contents covers every chapter, and anchors stay unique.
    source = []
    for chapter in arguments.chapters:
        with open(chapter, encoding='utf-8') as file:
            text = file.read()
        folder = os.path.dirname(os.path.abspath(chapter))
        # Picture paths are written relative to each chapter; make them absolute before joining.
        text = re.sub(r'(!\[[^\]]*\]\()([^)\s]+)', lambda m: m.group(1) + (
            m.group(2) if re.match(r'^[a-z]+:', m.group(2)) else os.path.join(folder, m.group(2))), text)
        source.append(text)
    # The contents follow the first chapter (title and introduction).
    body = converter.convert('\n\n'.join(source[:1] + ['[TOC]'] + source[1:]))
    body = embed_pictures(body, '/')
    with open(arguments.css, encoding='utf-8') as file:
        css = file.read()
    page = ('<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
            '<meta name="viewport" content="width=device-width, initial-scale=1">\n'
            '<title>%s</title>\n<style>\n%s</style>\n</head>\n<body>\n<main>\n%s\n</main>\n</body>\n</html>\n'
            % (html.escape(arguments.title), css, body))
    temporary = arguments.output + '.tmp'
    with open(temporary, 'w', encoding='utf-8', newline='\n') as file:
        file.write(page)
    os.replace(temporary, arguments.output)


if __name__ == '__main__':
    main()
