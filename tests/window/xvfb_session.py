"""What the window tests need around kelvinos2: fixture pictures, a private X
server, screenshots of it, the window's place, a close request, and the
renderer's frames to compare with."""

import ctypes
import os
import shutil
import struct
import subprocess
import tempfile
import time

# The colours the tests look for: the title's outline (252) and fill (255) as
# 6-bit components. Rounding widens 11 to 15 one higher than multiplying by 4,
# repeating the top bits or truncating do, and 63 to 255, not 252.
TITLE_OUTLINE = (63, 11, 13)
TITLE_FILL = (15, 63, 12)


def widen(component):
    return (component * 255 + 31) // 63


# --- Pictures ------------------------------------------------------------------

def write_pcx(path, width, height, pixels, palette):
    """An 8-bit, one-plane, run-length coded PCX with its 256-colour palette."""
    header = bytearray(128)
    header[0], header[1], header[2], header[3] = 10, 5, 1, 8
    struct.pack_into("<HHHH", header, 4, 0, 0, width - 1, height - 1)
    header[65] = 1
    struct.pack_into("<HH", header, 66, width, 1)
    coded = bytearray()
    i = 0
    while i < len(pixels):
        run = 1
        while i + run < len(pixels) and run < 63 and pixels[i + run] == pixels[i]:
            run += 1
        if run > 1 or pixels[i] >= 192:
            coded += bytes((192 + run, pixels[i]))
        else:
            coded.append(pixels[i])
        i += run
    with open(path, "wb") as out:
        out.write(bytes(header) + bytes(coded) + b"\x0c" + bytes(palette))


def write_fixture_pictures(directory):
    """Small stand-ins for the show's three pictures."""
    palette = bytearray(768)
    for i in range(256):
        palette[3 * i:3 * i + 3] = bytes(((i * 4) % 256, (i * 2) % 256, 255 - i))
    for index, colour in ((252, TITLE_OUTLINE), (255, TITLE_FILL)):
        # The loader divides the file's bytes by 4.
        palette[3 * index:3 * index + 3] = bytes(c * 4 + 3 for c in colour)
    scenery = bytes([16] * (320 * 180) + [240] * (320 * 20))  # ground at the bottom
    write_pcx(os.path.join(directory, "SCEN2.PCX"), 320, 200, scenery, palette)
    write_pcx(os.path.join(directory, "KELV2.PCX"), 10, 100, bytes([7] * 1000), palette)
    write_pcx(os.path.join(directory, "GARRA.PCX"), 32, 21, bytes([7] * 672), palette)


# --- The renderer's frames -----------------------------------------------------

DEFAULT_TEXT_COLOURS = [
    (0, 0, 0), (0, 0, 42), (0, 42, 0), (0, 42, 42), (42, 0, 0), (42, 0, 42), (42, 21, 0),
    (42, 42, 42), (21, 21, 21), (21, 21, 63), (21, 63, 21), (21, 63, 63), (63, 21, 21),
    (63, 21, 63), (63, 63, 21), (63, 63, 63)]


def rendered_frame(renderer, data_dir, frame_number, work_dir):
    """Frame `frame_number` (from 0) of kelvinos2-render's trace as the monitor shows
    it through that tick: (frame memory, 768 8-bit colour components, pixel mask)."""
    trace_path = os.path.join(work_dir, "reference.trace")
    subprocess.run([renderer, "--data", data_dir, "--trace", trace_path], check=True,
                   stdout=subprocess.DEVNULL, timeout=120)
    with open(trace_path, "rb") as trace_file:
        trace = trace_file.read()
    dac = bytearray(768)
    mask, index, component = 0xFF, 0, 0
    presents = 0
    frame = None
    at = 0
    while at < len(trace):
        kind = trace[at]
        if kind == ord("M"):
            dac = bytearray(768)
            for i, colour in enumerate(DEFAULT_TEXT_COLOURS):
                dac[3 * i:3 * i + 3] = bytes(colour)
                dac[3 * (16 + i):3 * (16 + i) + 3] = bytes([i * 63 // 15] * 3)
            mask, index, component = 0xFF, 0, 0
            at += 2
        elif kind == ord("O"):
            port = trace[at + 1] | (trace[at + 2] << 8)
            value = trace[at + 3]
            if port == 0x3C6:
                mask = value
            elif port == 0x3C8:
                index, component = value, 0
            elif port == 0x3C9:
                dac[3 * index + component] = value & 0x3F
                component += 1
                if component == 3:
                    index, component = (index + 1) % 256, 0
            at += 4
        elif kind == ord("P"):
            if presents == frame_number + 1:
                break
            frame = trace[at + 1:at + 1 + 64000]
            presents += 1
            at += 1 + 64000
        elif kind == ord("K"):
            at += 2
        else:
            raise ValueError("bad trace record %r at %d" % (kind, at))
    if frame is None or presents <= frame_number:
        raise ValueError("the trace has no frame %d" % frame_number)
    return frame, bytes(widen(c) for c in dac), mask


# --- The X server --------------------------------------------------------------

class XvfbSession:
    """A private Xvfb whose screen is readable as a file (its -fbdir)."""

    def __init__(self, width=1280, height=1024):
        self.dir = tempfile.mkdtemp(prefix="kelvinos2-xvfb-")
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height),
             "-fbdir", self.dir, "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as display_pipe:
            number = display_pipe.readline().strip()
        if not number:
            self.server.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        # A home of its own: what the program remembers, and its Pictures
        # folder, never touch the real one.
        self.home = tempfile.mkdtemp(prefix="kelvinos2-home-")
        self.env = dict(os.environ, DISPLAY=self.display, HOME=self.home,
                        XDG_CONFIG_HOME=os.path.join(self.home, ".config"))
        for name in ("WAYLAND_DISPLAY", "XDG_PICTURES_DIR", "SDL_VIDEO_X11_WMCLASS"):
            self.env.pop(name, None)

    def close(self):
        self.server.terminate()
        self.server.wait(timeout=10)
        for name in os.listdir(self.dir):
            os.remove(os.path.join(self.dir, name))
        os.rmdir(self.dir)
        shutil.rmtree(self.home)

    def xdotool(self, *args, timeout=20):
        return subprocess.run(["xdotool", *args], env=self.env, check=True, timeout=timeout,
                              stdout=subprocess.PIPE, text=True).stdout

    def wait_for_window(self, title, timeout=60):
        """The id of the first mapped window named `title`, once there is one."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                                   env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                   text=True)
            if found.returncode == 0 and found.stdout.split():
                return found.stdout.split()[0]
            time.sleep(0.02)
        raise TimeoutError("no window named %r appeared" % title)

    def geometry(self, window):
        values = dict(line.split("=", 1) for line in
                      self.xdotool("getwindowgeometry", "--shell", window).split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def screenshot(self):
        """The whole screen: (width, height, get(x, y) -> (r, g, b))."""
        with open(os.path.join(self.dir, "Xvfb_screen0"), "rb") as screen_file:
            xwd = screen_file.read()
        fields = struct.unpack(">25I", xwd[:100])
        header_size, width, height = fields[0], fields[4], fields[5]
        bits_per_pixel, bytes_per_line, ncolours = fields[11], fields[12], fields[19]
        red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
        byte_order = fields[7]  # 0 least significant byte first
        if bits_per_pixel != 32:
            raise ValueError("expected a 32-bit screen, not %d bits" % bits_per_pixel)
        pixels = xwd[header_size + 12 * ncolours:]
        order = "<I" if byte_order == 0 else ">I"

        def shift_of(mask):
            return (mask & -mask).bit_length() - 1

        shifts = [shift_of(m) for m in (red_mask, green_mask, blue_mask)]
        masks = (red_mask, green_mask, blue_mask)

        def get(x, y):
            (value,) = struct.unpack_from(order, pixels, y * bytes_per_line + 4 * x)
            return tuple((value & m) >> s for m, s in zip(masks, shifts))

        return width, height, get

    def request_close(self, window):
        """What a window manager sends for the close button: WM_DELETE_WINDOW."""
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                        ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                        ("pad", ctypes.c_long * 24)]  # an XEvent is 24 longs at least

        connection = x11.XOpenDisplay(self.display.encode())
        if not connection:
            raise RuntimeError("cannot connect to " + self.display)
        event = ClientMessage()
        event.type = 33  # ClientMessage
        event.window = int(window)
        event.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        event.data[1] = 0  # CurrentTime
        x11.XSendEvent(connection, int(window), 0, 0, ctypes.byref(event))
        x11.XFlush(connection)
        x11.XCloseDisplay(connection)


# --- PNG -------------------------------------------------------------------------

def read_png(path):
    """An 8-bit RGB PNG: (width, height, get(x, y) -> (r, g, b))."""
    import zlib
    with open(path, "rb") as png_file:
        data = png_file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG")
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour_type = struct.unpack(">IIBB", body[:10])
            if (depth, colour_type) != (8, 2):
                raise ValueError(path + " is not 8-bit RGB")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 3] if i >= 3 else 0
            up = previous[i]
            up_left = previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else up_left)
                line[i] = (line[i] + predictor) & 0xFF
        rows.append(bytes(line))
        previous = line

    def get(x, y):
        return tuple(rows[y][3 * x:3 * x + 3])

    return width, height, get
