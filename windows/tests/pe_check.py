#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# What Windows reads in our program and library files, checked as a
# Windows developer would read it (Debian's python3-pefile):
#   pe_check.py KIND FILE PRODUCT_VERSION FILE_VERSION [NM [fortified]]
# KIND: console or window (a program) or library. Every file: ASLR with
# high entropy and DEP, the MinGW runtime linked in (no runtime DLL
# imported), a French version block that names the maker, says what the
# file is and carries the versions given. A program: its manifest (run as
# the user, Windows 10 and 11, long paths; the window also DPI-aware per
# monitor and common controls 6). The library: not marked
# self-registering, since it registers nothing in the system. With NM (the
# MinGW nm) and a file not stripped: built with the stack protector, and,
# with "fortified", with _FORTIFY_SOURCE, as the Debian packages are: a
# checked copy (__memcpy_chk, ...) linked in, which only code that makes
# such a copy has.
import subprocess
import sys
import xml.etree.ElementTree as ET

import pefile

kind, path, product_version, file_version = sys.argv[1:5]
nm = sys.argv[5] if len(sys.argv) > 5 else None
fortified = len(sys.argv) > 6 and sys.argv[6] == "fortified"
failures = []


def fail(text):
    failures.append(text)


if nm:
    symbols = subprocess.run([nm, path], capture_output=True, text=True, check=True).stdout.split()
    if "__stack_chk_fail" not in symbols:
        fail("compilé sans protection de la pile (__stack_chk_fail absent)")
    # __chk_fail comes with the stack protector's own object: a checked
    # function itself tells.
    checked = [s for s in symbols if s.startswith("__") and s.endswith("_chk") and s != "__stack_chk_fail"]
    if fortified and not checked:
        fail("compilé sans _FORTIFY_SOURCE (aucune fonction __*_chk)")


pe = pefile.PE(path)
flags = pe.OPTIONAL_HEADER.DllCharacteristics
for name in ("DYNAMIC_BASE", "NX_COMPAT", "HIGH_ENTROPY_VA"):
    if not flags & pefile.DLL_CHARACTERISTICS["IMAGE_DLLCHARACTERISTICS_" + name]:
        fail(f"{name} absent")

runtime = ("libgcc", "libstdc++", "libwinpthread", "libssp", "zlib1")
for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
    dll = entry.dll.decode().lower()
    if dll.startswith(runtime):
        fail(f"importe {dll}: le runtime n'est pas lié dans le fichier")

strings = {}
fixed = None
for info in getattr(pe, "FileInfo", []):
    for block in info:
        for table in getattr(block, "StringTable", []):
            if table.LangID.decode().lower() != "040c04b0":
                fail(f"bloc de version en {table.LangID.decode()} au lieu du français (040c04b0)")
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
if hasattr(pe, "VS_FIXEDFILEINFO"):
    fixed = pe.VS_FIXEDFILEINFO[0]


def dotted(ms, ls):
    return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}"


for key in ("CompanyName", "FileDescription", "LegalCopyright", "ProductName", "OriginalFilename"):
    if not strings.get(key, "").strip():
        fail(f"{key} vide ou absent du bloc de version")
if strings.get("CompanyName") != "Qorvan Corporation":
    fail(f"CompanyName : {strings.get('CompanyName')!r}")
if strings.get("ProductVersion") != product_version:
    fail(f"ProductVersion {strings.get('ProductVersion')!r} au lieu de {product_version!r}")
if strings.get("FileVersion") != file_version:
    fail(f"FileVersion {strings.get('FileVersion')!r} au lieu de {file_version!r}")
if fixed is None:
    fail("pas de VS_FIXEDFILEINFO")
else:
    if dotted(fixed.ProductVersionMS, fixed.ProductVersionLS) != product_version:
        fail(f"PRODUCTVERSION {dotted(fixed.ProductVersionMS, fixed.ProductVersionLS)}")
    if dotted(fixed.FileVersionMS, fixed.FileVersionLS) != file_version:
        fail(f"FILEVERSION {dotted(fixed.FileVersionMS, fixed.FileVersionLS)}")


def manifest():
    resources = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for entry in resources.entries if resources else []:
        if entry.id != pefile.RESOURCE_TYPE["RT_MANIFEST"]:
            continue
        for name in entry.directory.entries:
            for lang in name.directory.entries:
                data = lang.data.struct
                return pe.get_data(data.OffsetToData, data.Size)
    return None


if kind == "library":
    if "OLESelfRegister" in strings:
        fail("marquée OLESelfRegister alors qu'elle n'enregistre rien dans le système")
else:
    text = manifest()
    if text is None:
        fail("pas de manifeste")
    else:
        root = ET.fromstring(text)
        found = {el.tag.split("}")[1]: (el.text or "").strip() for el in root.iter() if "}" in el.tag}
        attributes = [el.attrib for el in root.iter()]
        if not any(a.get("level") == "asInvoker" for a in attributes):
            fail("requestedExecutionLevel n'est pas asInvoker")
        if not any(a.get("Id") == "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}" for a in attributes):
            fail("supportedOS sans Windows 10 et 11")
        if found.get("longPathAware") != "true":
            fail("longPathAware absent")
        if kind == "window":
            if not found.get("dpiAwareness", "").startswith("PerMonitorV2"):
                fail(f"dpiAwareness : {found.get('dpiAwareness')!r}")
            if not any(
                a.get("name") == "Microsoft.Windows.Common-Controls" and a.get("version") == "6.0.0.0"
                for a in attributes
            ):
                fail("pas de dépendance aux common controls 6")

for text in failures:
    print(f"ÉCHEC : {path} : {text}")
if not failures:
    print(f"{path} : drapeaux, runtime, bloc de version et manifeste conformes")
sys.exit(1 if failures else 0)
