#!/usr/bin/python3
"""The built ZorvUpdater.exe, read from Linux: a GUI program with the manifest that asks
for no elevation and for version 6 of the common controls (the task dialogs of the message
boxes), the version block of 7.48, two icon groups, and no DLL beyond Windows' own. It is
the file a user copies: without debug information, which lies in a file of its own beside it.
Usage: ExecutableResourceTests.py ZorvUpdater.exe"""

import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zlib

MINGW = "x86_64-w64-mingw32-"

ASSEMBLY = "{urn:schemas-microsoft-com:asm.v1}"

# The DLLs every Windows installation has; anything else would have to be shipped.
SYSTEM_DLLS = {
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll", "d2d1.dll", "d3d11.dll", "dwmapi.dll", "dwrite.dll", "dxgi.dll", "gdi32.dll", "imm32.dll",
    "iphlpapi.dll", "kernel32.dll", "msvcrt.dll", "mswsock.dll", "ole32.dll", "oleaut32.dll", "opengl32.dll",
    "rpcrt4.dll", "setupapi.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "uuid.dll", "uxtheme.dll",
    "version.dll", "winhttp.dll", "wininet.dll", "winmm.dll", "ws2_32.dll", "wsock32.dll",
}


def run(*command):
    return subprocess.run(command, check=True, capture_output=True).stdout


class ExecutableResources(unittest.TestCase):
    executable = None

    def headers(self):
        return run(MINGW + "objdump", "-p", self.executable).decode("utf-8", "replace")

    def test_is_a_gui_program(self):
        self.assertRegex(self.headers(), r"Subsystem\s+0*2\s+\(Windows GUI\)")

    def test_imports_only_system_dlls(self):
        imported = {name.lower() for name in re.findall(r"DLL Name: (\S+)", self.headers())}
        self.assertTrue(imported)
        self.assertEqual(imported - SYSTEM_DLLS, set())

    def manifest(self):
        return ElementTree.fromstring(run("wrestool", "-x", "--raw", "--type=24", self.executable))

    def test_manifest_runs_as_invoker(self):
        levels = [element.get("level") for element in self.manifest().iter()
                  if element.tag.endswith("}requestedExecutionLevel")]
        self.assertEqual(levels, ["asInvoker"])

    def test_manifest_asks_for_common_controls_6(self):
        dependencies = [identity.attrib for identity in
                        self.manifest().findall(ASSEMBLY + "dependency/" + ASSEMBLY + "dependentAssembly/"
                                                + ASSEMBLY + "assemblyIdentity")]
        self.assertIn({"type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
                       "processorArchitecture": "amd64", "publicKeyToken": "6595b64144ccf1df", "language": "*"},
                      dependencies)

    def test_version_block_says_7_48(self):
        block = run("wrestool", "-x", "--raw", "--type=16", self.executable).decode("utf-16-le", "replace")
        for key in ("FileVersion", "ProductVersion"):
            self.assertRegex(block, key + "\x00+7\\.48\x00", key + " reads 7.48")

    def test_two_icon_groups(self):
        listing = run("wrestool", "-l", self.executable).decode("utf-8", "replace")
        self.assertEqual(len(re.findall(r"--type=14\b", listing)), 2, listing)

    def section_names(self, path):
        listing = run(MINGW + "objdump", "-h", path).decode("utf-8", "replace")
        return re.findall(r"^\s*\d+\s+(\S+)", listing, re.MULTILINE)

    def test_carries_no_debug_information(self):
        sections = self.section_names(self.executable)
        self.assertIn(".text", sections)
        self.assertIn(".rsrc", sections)
        self.assertEqual([name for name in sections if name.startswith(".debug")], [])
        with open(self.executable, "rb") as file:
            start = file.read(4096)
        coff = struct.unpack_from("<I", start, 0x3C)[0]
        self.assertEqual(start[coff:coff + 4], b"PE\0\0")
        # The table's place stays set: the long section names follow it.
        symbols = struct.unpack_from("<I", start, coff + 4 + 12)[0]
        self.assertEqual(symbols, 0, "a COFF symbol table is left")
        self.assertLess(os.path.getsize(self.executable), 8_000_000)

    def debug_link(self):
        """The debug file's name and checksum, as the executable names them."""
        with tempfile.TemporaryDirectory() as folder:
            link = os.path.join(folder, "link")
            run(MINGW + "objcopy", "--dump-section", ".gnu_debuglink=" + link, self.executable,
                os.path.join(folder, "copy.exe"))
            with open(link, "rb") as file:
                content = file.read()
        name = content[:content.index(b"\0")].decode()
        return name, struct.unpack("<I", content[-4:])[0]

    def test_debug_information_lies_beside_it_in_a_file_that_belongs_to_it(self):
        self.assertIn(".gnu_debuglink", self.section_names(self.executable), "the executable names no debug file")
        name, checksum = self.debug_link()
        self.assertEqual(name, "ZorvUpdater.debug")
        debug_file = os.path.join(os.path.dirname(self.executable), name)
        with open(debug_file, "rb") as file:
            self.assertEqual(zlib.crc32(file.read()), checksum)
        sections = self.section_names(debug_file)
        for section in (".debug_info", ".debug_line", ".debug_frame"):
            self.assertIn(section, sections)

        # An address of the shipped program, read as a crash report would be: the stripped
        # executable alone leads the toolchain to the function and its source line.
        symbols = run(MINGW + "nm", debug_file).decode()
        address = re.search(r"^([0-9a-f]+) T WinMain$", symbols, re.MULTILINE).group(1)
        function, place = run(MINGW + "addr2line", "-f", "-e", self.executable, "0x" + address).decode().split()
        self.assertEqual(function, "WinMain")
        self.assertRegex(place, r"app/Main\.cpp:\d+$")


if __name__ == "__main__":
    ExecutableResources.executable = sys.argv.pop(1)
    unittest.main(verbosity=2)
