// The pages the benchmarks measure the game against: a canvas of the viewport's device pixels
// with a WebGL 2 context (no alpha, depth or multisampling, as the game's), and what a page
// script does with it.
export const canvasPage = (script) => `data:text/html,${encodeURIComponent(`<!doctype html>
<style>html,body{margin:0;height:100%;overflow:hidden}canvas{display:block;width:100vw;height:100vh}</style>
<canvas></canvas><script>
const canvas = document.querySelector('canvas');
canvas.width = Math.round(canvas.clientWidth * devicePixelRatio);
canvas.height = Math.round(canvas.clientHeight * devicePixelRatio);
const gl = canvas.getContext('webgl2', { alpha: false, depth: false, antialias: false });
${script}
</script>`)}`;

// The empty page: the canvas cleared every animation frame.
export const emptyPage = canvasPage(`
let t = 0;
function frame() {
  t = (t + 1) % 256;
  gl.clearColor(t / 255, 0.5, 0.5, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);`);
