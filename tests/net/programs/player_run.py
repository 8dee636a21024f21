"""Runs the real player on an assembled program, each player from a temporary folder of its own
(its executable copy, media/zyrplayer.byc, setup.zyc with a title of its own, HOME and documents
folder), as the player expects to be laid out."""
import os
import re
import shutil
import subprocess
import tempfile


def tagged_lines(source):
    """{tag: line} for every source line ending in "; @tag" (the records' line numbers)."""
    tags = {}
    with open(source) as f:
        for number, text in enumerate(f, start=1):
            m = re.search(r";\s*@(\w+)", text)
            if m:
                tags[m.group(1)] = number
    return tags


class Player:
    def __init__(self, player, asm, source, title):
        self.dir = tempfile.mkdtemp(prefix="zyrnet-")
        app = os.path.join(self.dir, "app")
        os.makedirs(os.path.join(app, "media"))
        os.makedirs(os.path.join(self.dir, "home"))
        os.makedirs(os.path.join(self.dir, "docs"))
        subprocess.run([asm, source, "-o", os.path.join(app, "media", "zyrplayer.byc")], check=True)
        # A copy, not a link: the player reads its media beside its own executable.
        shutil.copy(player, os.path.join(app, "zyrplayer"))
        with open(os.path.join(app, "setup.zyc"), "w") as f:
            f.write("title=%s\nwidth=160\nheight=120\n" % title)
        env = dict(os.environ, HOME=os.path.join(self.dir, "home"), XDG_DOCUMENTS_DIR=os.path.join(self.dir, "docs"),
                   ZYR_NO_DIALOGS="1", SDL_AUDIODRIVER="dummy", LIBGL_ALWAYS_SOFTWARE="1")
        self.log_path = os.path.join(self.dir, "player.log")
        self.log = open(self.log_path, "w")
        self.process = subprocess.Popen(["./zyrplayer"], cwd=app, env=env, stdout=self.log, stderr=subprocess.STDOUT)

    def wait(self, timeout):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def output(self):
        """The lines of the out.txt the program wrote (None when it wrote none)."""
        for root, _, files in os.walk(self.dir):
            if "out.txt" in files:
                with open(os.path.join(root, "out.txt")) as f:
                    return [line.rstrip("\r\n") for line in f]
        return None

    def log_text(self):
        self.log.flush()
        with open(self.log_path) as f:
            return f.read()

    def cpu_seconds(self):
        with open("/proc/%d/stat" % self.process.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def finish(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)
