// The scroller's program run as a PC runs it: one frame step a VGA retrace,
// on a clock of the display's refreshes. The scroller's page and the
// editor's preview both inline this.

// One VGA refresh of mode 13h: 800 x 449 dots at 25.175 MHz, in ms.
const PERIOD = 14368 / 1007;
// Further behind than this (a hidden tab, a stall), the clock starts again.
const RESYNC_MS = 100;
const LEFT = {};

// The DAC's 256 colours (red, green, blue bytes) as canvas pixels.
const canvasColours = dac => Uint32Array.from({length: 256}, (_, i) =>
  0xff000000 | dac[3 * i + 2] << 16 | dac[3 * i + 1] << 8 | dac[3 * i]);

// What a page's "program" block holds, once out of its base64: one zlib
// stream of the DAC's 768 bytes and then the program's module.
const PALETTE_BYTES = 768;
const programBytes = async packed => new Uint8Array(await new Response(
  new Response(packed).body.pipeThrough(new DecompressionStream("deflate"))).arrayBuffer());

// A fresh run of `module` showing `message`, before its first frame step;
// `keyWaiting(run)` answers the BIOS's keystroke status.
function programRun(module, message, keyWaiting) {
  const run = {retraces: 0, mode: 0x13, left: false, code: 0};
  let inRetrace = false;
  const exports = new WebAssembly.Instance(module, {page: {
    video_mode: mode => { run.mode = mode; },
    key_waiting: () => keyWaiting(run),
    input_status: () => {
      inRetrace = !inRetrace;
      if (inRetrace) ++run.retraces;
      return inRetrace ? 8 : 0;
    },
    terminate: code => { run.code = code; throw LEFT; },
  }}).exports;
  new Uint8Array(exports.memory.buffer, exports._ZN5intro11MessageTextE.value, message.length).set(message);
  run.pixels = () => new Uint8Array(exports.memory.buffer, exports.pixels(), 64000);
  // Frame steps to the end of frame `last`; false once the program has left.
  run.to = last => {
    try {
      while (!run.left && run.retraces < last) exports.frame();
    } catch (e) {
      if (e !== LEFT) throw e;
      run.left = true;
    }
    return !run.left;
  };
  exports.start();
  return run;
}

// A clock of retraces from the first display refresh it is asked about:
// the frame due at a refresh at `now` (its animation frame's time) is the
// one whose retrace began last. It starts with the frame after `shown`, and
// again so when it has fallen far behind.
function frameClock() {
  let origin;
  return {
    due: (now, shown) => {
      if (origin === undefined || (now - origin) / PERIOD - shown > RESYNC_MS / PERIOD)
        origin = now - shown * PERIOD;
      return Math.floor((now - origin) / PERIOD) + 1;
    },
  };
}
