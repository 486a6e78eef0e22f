"""Builds the extension with CMake, the one build of the library: setuptools
asks for the module and CMake makes it, with the library linked in."""

import os
import pathlib
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


class CMakeExtension(Extension):
    def __init__(self, name: str) -> None:
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext: Extension) -> None:
        target = pathlib.Path(self.get_ext_fullpath(ext.name)).resolve()
        work = pathlib.Path(self.build_temp).resolve() / "cmake"
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(work),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DBUILD_SHARED_LIBS=OFF",
            "-DTWOFISH_BUILD_PYTHON=ON",
            "-DTWOFISH_BUILD_TESTS=OFF",
            "-DTWOFISH_BUILD_CLI=OFF",
            f"-DPython_EXECUTABLE={sys.executable}",
        ]
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(min(os.cpu_count() or 1, 8)))
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(work), "--target", "twofish_python", "-j", jobs], check=True)
        built = next((work / "python" / "twofish").glob("_twofish*" + pathlib.Path(target).suffix))
        target.parent.mkdir(parents=True, exist_ok=True)
        self.copy_file(str(built), str(target))


setup(
    ext_modules=[CMakeExtension("twofish._twofish")],
    cmdclass={"build_ext": CMakeBuild},
    # Out of the way of the CMake presets' build/ folder.
    options={"build": {"build_base": "build-pip"}},
)
