// The page side of the browser front end, run inside each module (the demo, the
// gallery and the capture tool): the data files fetched from beside the page,
// the canvas, the keys from the keyboard and from touch, the hint line, full
// screen, and the end of the program. Text from the program or the address
// reaches the page as textContent only.
var tubeCanvas = document.getElementById('screen');
var tubeContext = tubeCanvas.getContext('2d');
var tubeStatus = document.getElementById('status');
var tubeKeys = [];
// What the key table types for each code it knows: a character, or 0.
var tubeTable = {};
var tubeErrors = [];

Module.tubePresents = 0;
Module.tubeShown = 0;  // the picture on the canvas, by its number
Module.tubePaints = 0;
Module.tubeFirstPresent = -1;
Module.print = function (line) { console.log(line); };
Module.printErr = function (line) {
  tubeErrors.push(line);
  console.warn(line);
};

function tubeSay(text) { tubeStatus.textContent = text; }

// A page opened from the disk can fetch nothing beside it, neither the
// program's WebAssembly nor its data files: it says what to do instead, the
// same on every page, and the program goes no further. The one-file page
// brings its module along (Module.tubeOneFile names it where there is one).
if (location.protocol === 'file:' && !Module.wasmBinary) {
  var tubePageName = location.pathname.replace(/.*\//, '').replace(/^index\.html$/, '');
  tubeSay('Opened from the disk, this page cannot load its program: serve its folder with ' +
          'any static web server, such as python3 -m http.server --bind 127.0.0.1 run in ' +
          'that folder, then open http://127.0.0.1:8000/' + tubePageName +
          (Module.tubeOneFile ? '. Or open ' + Module.tubeOneFile +
                                ', the demo in one file, which runs from the disk.' : '.'));
  throw new Error(tubeStatus.textContent);
}

// The data files, fetched from beside the page before the program starts (the
// page may have started the fetches already, while this script was loading, or
// brought them itself); a file that cannot be had is missing, and the program
// goes on without it as it does natively.
function tubeFetch(name) {
  return fetch(name).then(function (response) {
    if (!response.ok) throw new Error('HTTP ' + response.status);
    return response.arrayBuffer();
  });
}
Module.tubeFiles = Module.tubeFiles || {};
Module.preRun = [function () {
  var started = Module.tubeFetches || {};
  (Module.tubeData || []).forEach(function (name) {
    if (Module.tubeFiles[name]) return;
    addRunDependency(name);
    (started[name] || tubeFetch(name)).then(function (bytes) {
      Module.tubeFiles[name] = new Uint8Array(bytes);
    }).catch(function (error) {
      console.warn('cannot fetch ' + name + ': ' + error.message);
    }).finally(function () {
      removeRunDependency(name);
    });
  });
}];

function tubeDraw(image) {
  if (tubeCanvas.width !== image.width || tubeCanvas.height !== image.height) {
    tubeCanvas.width = image.width;
    tubeCanvas.height = image.height;
  }
  tubeContext.putImageData(image, 0, 0);
}

// The program hands over a picture at every retrace, 70 a second; the canvas
// takes only the newest when the display refreshes, so a picture the display
// would never show is never painted. The picture stays in the program's memory,
// which only the next picture overwrites, and the canvas reads it from there;
// null is the text mode's black.
var tubeImage = null;
var tubePicture = null;  // where the newest picture is: [address, width, height]
var tubeFrame = 0;
var tubePending = false;  // a picture the canvas has not painted
var tubeTicking = false;  // the program's frames are running (tubeEveryRetrace)
function tubePaint() {
  if (tubeFrame) cancelAnimationFrame(tubeFrame);
  tubeFrame = 0;
  tubePending = false;
  var at = tubePicture;
  if (at) {
    var bytes = at[1] * at[2] * 4;
    if (!tubeImage || tubeImage.data.buffer !== HEAPU8.buffer ||
        tubeImage.data.byteOffset !== at[0] || tubeImage.width !== at[1] ||
        tubeImage.data.length !== bytes) {
      tubeImage = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, at[0], bytes), at[1], at[2]);
    }
    tubeDraw(tubeImage);
  } else {
    tubeContext.fillStyle = '#000';
    tubeContext.fillRect(0, 0, tubeCanvas.width, tubeCanvas.height);
  }
  Module.tubeShown = Module.tubePresents;
  ++Module.tubePaints;
  if (Module.tubeFirstPresent < 0) Module.tubeFirstPresent = performance.now();
}
Module.tubeShow = function (rgba, width, height) {
  tubePicture = width === 0 ? null : [rgba, width, height];
  ++Module.tubePresents;
  tubePending = true;
  // The frames of the frame form paint at the end of their animation frame.
  if (!tubeFrame && !tubeTicking) tubeFrame = requestAnimationFrame(tubePaint);
};

// A program of the frame form: each animation frame runs the program's frames
// for the retraces begun since the last, then paints what they showed.
// tubeBusy adds up the milliseconds the program took.
Module.tubeBusy = 0;
Module.tubeEveryRetrace = function () {
  function tick() {
    var start = performance.now();
    tubeTicking = true;
    var more = Module._tube_frames();
    tubeTicking = false;
    Module.tubeBusy += performance.now() - start;
    if (tubePending) tubePaint();
    if (more) requestAnimationFrame(tick);
  }
  requestAnimationFrame(tick);
};

function tubeFullScreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else if (document.documentElement.requestFullscreen) {
    document.documentElement.requestFullscreen().catch(function () {});
  }
}

// Every key, from the keyboard or from touch, comes here as the pair a key
// event gives (its KeyboardEvent.code and the character it types, or 0), so
// the program finds it through the one key table either way. The page may
// watch them by the key script token each stands for: {Tab}, {F1}, a.
function tubePress(code, character, held) {
  tubeKeys.push([code, character, held]);
  if (!Module.tubeOnKey) return;
  var typed = code in tubeTable ? tubeTable[code] : character;
  Module.tubeOnKey(typed === 9 ? '{Tab}' : typed ? String.fromCharCode(typed) : '{' + code + '}');
}
// A key by the name a page gives it: a character ('1', '.') or a code ('Tab').
// A held key waits for room in the keyboard buffer, as a key script's do,
// and the keys after it wait behind it; any other is dropped while it is full.
function tubeKey(name, held) {
  if (name === 'full') return tubeFullScreen();
  tubePress(name.length > 1 ? name : '', name.length > 1 ? (name === 'Space' ? 32 : 0)
                                                         : name.charCodeAt(0), !!held);
}

function tubeKeyDown(event) {
  // Shortcuts with Ctrl or Meta stay with the browser.
  if (event.ctrlKey || event.metaKey) return;
  if (event.altKey) {
    if (event.code === 'Enter' || event.code === 'NumpadEnter') {
      event.preventDefault();
      if (!event.repeat) tubeFullScreen();
    }
    return;
  }
  var character = event.key.length === 1 ? event.key.charCodeAt(0) : 0;
  if (event.code in tubeTable || (character >= 32 && character <= 126)) {
    // Tab must not move the focus, F1 must not open the browser's help.
    event.preventDefault();
    tubePress(event.code, character);
  }
}

// Leaving the page closes it as closing the window does: the program ends after
// its frame, whatever keys are waiting.
Module.tubeClose = function () { tubeKeys = [['', -2]]; };

// Touch on the picture: Module.tubeTouch(kind, a, b) hears 'tap' (a, b: where,
// from 0 to 1 across the picture), 'drag' (a, b: the finger's move since the
// last call, in CSS pixels), 'pinch' (a: the change of the two fingers'
// distance, b: their midpoint's upward move) and 'lift' (the fingers left the
// glass). One finger that moved less than Slop pixels is a tap.
var TubeSlop = 10;
function tubeTouches(element) {
  var start = null, last = null, tap = false;
  function read(touches) {
    var a = touches[0], b = touches[1] || a;
    return { x: (a.clientX + b.clientX) / 2, y: (a.clientY + b.clientY) / 2, n: touches.length,
             d: Math.hypot(a.clientX - b.clientX, a.clientY - b.clientY) };
  }
  function touch(event) {
    event.preventDefault();
    var now = event.touches.length ? read(event.touches) : null;
    if (event.type === 'touchstart' && !last) {
      start = now;
      tap = now.n === 1;
    } else if (now && last && now.n === last.n) {
      // Until it has moved Slop pixels, a touch may still be a tap.
      if (tap && Math.abs(now.x - start.x) + Math.abs(now.y - start.y) < TubeSlop) return;
      tap = false;
      if (now.n > 1) {
        Module.tubeTouch('pinch', now.d - last.d, last.y - now.y);
      } else {
        Module.tubeTouch('drag', now.x - last.x, now.y - last.y);
      }
    } else if (now) {
      tap = false;  // a finger more or fewer
    } else {
      var box = tubeCanvas.getBoundingClientRect();
      if (tap) {
        Module.tubeTouch('tap', (start.x - box.left) / box.width, (start.y - box.top) / box.height);
      }
      Module.tubeTouch('lift', 0, 0);
    }
    last = now;
  }
  ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
    element.addEventListener(type, touch, { passive: false });
  });
}

// The key state and the pointer, for a program that reads them: every key
// going down and up (a repeat is no new press), the touch strip's buttons held
// and let go, and the primary pointer (the mouse, or one finger, whose touch is
// the left button) as a fraction of the canvas, which the program turns into
// the mode's pixels. The demo never reads them, and nothing here keeps an
// event from the page's own handlers. Each is [kind, name, a, b]; the kinds are
// those of frontends/web/frontend.cpp.
var tubeInput = [];
var tubeInputOn = false;
function tubeInputAdd(kind, name, a, b) {
  if (tubeInputOn) tubeInput.push([kind, name || '', a || 0, b || 0]);
}
function tubeHeldKey(event) {
  if (!event.repeat) tubeInputAdd(event.type === 'keydown' ? 1 : 2, event.code);
}
function tubePointer(event) {
  if (!event.isPrimary) return;
  var box = tubeCanvas.getBoundingClientRect();
  if (box.width > 0 && box.height > 0) {
    tubeInputAdd(3, '', (event.clientX - box.left) / box.width, (event.clientY - box.top) / box.height);
  }
  // The buttons held, as a bit mask: 1 left (a finger on the glass), 2 right, 4 middle.
  tubeInputAdd(4, '', event.type === 'pointercancel' ? 0 : event.buttons);
}
function tubePointerDown(event) {
  tubePointer(event);
  // Moves and the release still come here when the pointer leaves the canvas.
  if (event.isPrimary && tubeCanvas.setPointerCapture) {
    try { tubeCanvas.setPointerCapture(event.pointerId); } catch (error) {}
  }
}
function tubeWheel(event) {
  if (event.deltaY) tubeInputAdd(5, '', event.deltaY < 0 ? 1 : -1);
}
// The mouse leaving the page; a finger lifted still points where it was.
function tubeLeave(event) {
  if (!event.relatedTarget && event.pointerType !== 'touch') tubeInputAdd(6);
}
function tubeBlur() { tubeInputAdd(7); }
function tubeStripDown(event) { tubeInputAdd(8, event.currentTarget.dataset.key, 1); }
function tubeStripUp(event) { tubeInputAdd(8, event.currentTarget.dataset.key, 0); }
var tubeInputListeners = [
  [document, 'keydown', tubeHeldKey], [document, 'keyup', tubeHeldKey],
  [tubeCanvas, 'pointerdown', tubePointerDown], [document, 'pointermove', tubePointer],
  [document, 'pointerup', tubePointer], [document, 'pointercancel', tubePointer],
  [tubeCanvas, 'wheel', tubeWheel], [document, 'pointerout', tubeLeave], [window, 'blur', tubeBlur]
];
function tubeInputs(on) {
  tubeInputOn = on;
  tubeInput = [];
  tubeInputListeners.forEach(function (listener) {
    listener[0][on ? 'addEventListener' : 'removeEventListener'](listener[1], listener[2],
                                                                 { passive: true });
  });
  document.querySelectorAll('[data-key]').forEach(function (button) {
    ['pointerdown', 'pointerup', 'pointercancel', 'pointerleave'].forEach(function (type) {
      button[on ? 'addEventListener' : 'removeEventListener'](
          type, type === 'pointerdown' ? tubeStripDown : tubeStripUp);
    });
  });
}
// The next input as its kind (-1: none), its name into name and a, b into values.
Module.tubeNextInput = function (name, size, values) {
  var input = tubeInput.shift();
  if (!input) return -1;
  stringToUTF8(input[1], name, size);
  HEAPF64[values >> 3] = input[2];
  HEAPF64[(values >> 3) + 1] = input[3];
  return input[0];
};

// The hint line: shown until hidden, and hidden for good on this browser.
function tubeHints() {
  var hints = document.getElementById('hints');
  if (!hints) return;
  var root = document.documentElement;
  function hide(off) {
    root.classList.toggle('nohints', off);
    try { localStorage.setItem('tubeHints', off ? 'off' : 'on'); } catch (error) {}
  }
  try { root.classList.toggle('nohints', localStorage.getItem('tubeHints') === 'off'); } catch (error) {}
  document.getElementById('hide').onclick = function () { hide(true); };
  document.getElementById('show').onclick = function () { hide(false); };
}

Module.tubeOpen = function (title, table) {
  document.title = title;
  table.split(' ').forEach(function (entry) {
    var pair = entry.split('=');
    if (pair[0]) tubeTable[pair[0]] = Number(pair[1]);
  });
  tubeCanvas.tabIndex = 0;
  tubeCanvas.focus();
  tubeCanvas.addEventListener('click', function () { tubeCanvas.focus(); });
  tubeCanvas.addEventListener('dblclick', tubeFullScreen);
  document.addEventListener('keydown', tubeKeyDown);
  window.addEventListener('pagehide', Module.tubeClose);
  if (Module.tubeTouch) tubeTouches(document.getElementById('stage'));
  document.querySelectorAll('[data-key]').forEach(function (button) {
    button.onclick = function () { tubeKey(button.dataset.key); };
  });
  tubeHints();
  tubeInputs(true);
  if (Module.tubeStart) Module.tubeStart();
};

// The next key as its code and character (-1: none; -2: the page is closing);
// it stays next until tubeTookKey says what became of it.
Module.tubeNextKey = function (code, size) {
  var key = tubeKeys[0];
  if (!key) return -1;
  stringToUTF8(key[0], code, size);
  return key[1];
};
// The buffer took the next key, or had no room; 0: it waits for room.
Module.tubeTookKey = function (taken) {
  if (!taken && tubeKeys[0][2]) return 0;
  tubeKeys.shift();
  return 1;
};

Module.tubeClosed = function () {
  if (tubePending) tubePaint();
  tubePicture = null;
  tubeImage = null;
  document.removeEventListener('keydown', tubeKeyDown);
  window.removeEventListener('pagehide', Module.tubeClose);
  tubeInputs(false);
  tubeKeys = [];
  document.title += ' (ended)';
  tubeSay('The program has ended. Reload the page to start it again.');
};

// Capture mode: the capture tool wrote the raw frame; the page shows it through
// its DAC values as the adapter would, and hands the bytes to whoever asks.
Module.onExit = function (code) {
  if (!Module.tubeCapture) return;
  if (code !== 0) {
    tubeSay(tubeErrors.length ? tubeErrors[0] : 'tube-capture: exit code ' + code);
    document.title += ' error';
    return;
  }
  var raw = FS.readFile('/frame.raw');
  var image = new ImageData(320, 200);
  var rgba = image.data;
  for (var i = 0; i < 320 * 200; ++i) {
    for (var c = 0; c < 3; ++c) {
      var v = raw[64000 + raw[i] * 3 + c];
      rgba[i * 4 + c] = (v << 2) | (v >> 4);
    }
    rgba[i * 4 + 3] = 255;
  }
  tubeDraw(image);
  window.tubeRaw = function () { return raw.slice(); };
  document.title += ' done';
};
