// The game's 3D view drawn with three.js, as a developer of that library would draw it, from
// what the game itself drew: draw lists recorded from the running page
// (window.sitework.drawList(), one a frame) and the view's fixed content
// (window.sitework.sceneAssets(): the primitives' triangles, the sky dome, the surface textures).
// Each animation frame replays the next recorded frame, so the machines move as they did in the
// game. What is the same: every item with its primitive's own triangles, its world matrix,
// colour and surface texture (mapped in metres of its own frame, as the game maps it); the camera;
// the sun and its one shadow map of the game's size over the game's reach, cast by what the
// game let cast; the sky dome behind everything; the haze; the 3D view drawn into a buffer of
// the game's size and scaled up filtered onto a canvas of the page's pixels. What is three.js's
// own: its Lambert material lit per pixel, its PCF shadow filter, its frustum culling, one draw
// call an item. Left out: the road markings and the game's canvases, text and ads.
//   window.peer.play(frames, assets) starts it; window.peer.info() tells what the last frame drew;
//   window.peer.hold(index) keeps drawing one of the frames (-1: the last).
import * as THREE from 'three';

// The game's colours are used as they are, without a colour space (the game has none).
THREE.ColorManagement.enabled = false;

const canvas = document.querySelector('canvas');
canvas.width = Math.round(canvas.clientWidth * devicePixelRatio);
canvas.height = Math.round(canvas.clientHeight * devicePixelRatio);
// As the game's canvas: no depth (the view has a buffer of its own), no multisampling.
const renderer = new THREE.WebGLRenderer({ canvas, alpha: false, depth: false, stencil: false, antialias: false });
renderer.outputColorSpace = THREE.LinearSRGBColorSpace;
renderer.setPixelRatio(1);
renderer.setSize(canvas.width, canvas.height, false);
renderer.shadowMap.enabled = true;
renderer.shadowMap.type = THREE.PCFShadowMap;

// The game's world is left-handed (z forward); three.js's is right-handed: mirror z.
const mirror = new THREE.Matrix4().makeScale(1, 1, -1);
const mirrored = (v) => new THREE.Vector3(v[0], v[1], -v[2]);

function geometryOf(floats, second) {
  const buffer = new THREE.InterleavedBuffer(new Float32Array(floats), 6);
  const geometry = new THREE.BufferGeometry();
  geometry.setAttribute('position', new THREE.InterleavedBufferAttribute(buffer, 3, 0));
  geometry.setAttribute(second, new THREE.InterleavedBufferAttribute(buffer, 3, 3));
  return geometry;
}

function decode(base64) {
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes;
}

// The texture coordinates in metres of the item's own frame, projected along the axis its face
// looks down, one repeat a tile, and the texture's one channel as grey: as the game lays its
// surfaces.
function surfaceShader(shader, tile) {
  shader.uniforms.surfaceTile = { value: tile };
  shader.vertexShader = `uniform float surfaceTile;\n${shader.vertexShader}`.replace(
    '#include <uv_vertex>',
    `#include <uv_vertex>
#ifdef USE_MAP
  vec3 itemScale = vec3(length(modelMatrix[0].xyz), length(modelMatrix[1].xyz), length(modelMatrix[2].xyz));
  vec3 local = position * itemScale;
  vec3 facing = abs(normal);
  vMapUv = (facing.y >= facing.x && facing.y >= facing.z ? local.xz : (facing.x >= facing.z ? local.zy : local.xy)) / surfaceTile;
#endif`);
  // Lit by its own normals whichever way a triangle winds (the game draws both faces alike);
  // three.js would turn a back face's normal round.
  shader.fragmentShader = shader.fragmentShader
    .replace('#include <map_fragment>', '#ifdef USE_MAP\n  diffuseColor.rgb *= texture2D(map, vMapUv).r;\n#endif')
    .replace('#include <normal_fragment_begin>', THREE.ShaderChunk.normal_fragment_begin.replace('gl_FrontFacing ? 1.0 : - 1.0', '1.0'));
}

// A flat item (a plane, a mat) has no thickness: give its normals a frame they can be turned by,
// as the game does, or three.js's normal matrix has no inverse.
const column = new THREE.Vector3(), others = [new THREE.Vector3(), new THREE.Vector3()];
function withThickness(m) {
  const e = m.elements;
  for (let i = 0; i < 3; ++i) {
    column.set(e[4 * i], e[4 * i + 1], e[4 * i + 2]);
    if (column.length() >= 1e-4) continue;
    const a = (i + 1) % 3, b = (i + 2) % 3;
    others[0].set(e[4 * a], e[4 * a + 1], e[4 * a + 2]);
    others[1].set(e[4 * b], e[4 * b + 1], e[4 * b + 2]);
    column.crossVectors(others[0], others[1]).normalize().multiplyScalar(1e-4);
    e[4 * i] = column.x;
    e[4 * i + 1] = column.y;
    e[4 * i + 2] = column.z;
  }
  return m;
}

class Peer {
  constructor(frames, assets) {
    this.frames = frames;
    this.next = 0;
    const first = frames[0];
    this.geometries = new Map(Object.entries(assets.primitives).map(([name, v]) => [name, geometryOf(v, 'normal')]));
    this.textures = assets.surfaces.map((surface) => {
      const t = new THREE.DataTexture(decode(surface.grey), assets.textureSize, assets.textureSize, THREE.RedFormat);
      t.wrapS = t.wrapT = THREE.RepeatWrapping;
      t.magFilter = THREE.LinearFilter;
      t.minFilter = THREE.LinearMipmapNearestFilter;  // as the game's
      t.generateMipmaps = true;
      t.needsUpdate = true;
      return { texture: t, tile: surface.tile };
    });
    this.materials = new Map();
    this.meshes = [];

    this.scene = new THREE.Scene();
    const haze = new THREE.Color(...first.haze.color);
    this.scene.background = haze;
    this.scene.fog = new THREE.Fog(haze, first.haze.from, first.haze.to);
    // The game's light: sky and bounce light from 0.3 (below) to 0.52 (above), and the sun at
    // 0.68; three.js's Lambert divides by pi.
    this.scene.add(new THREE.HemisphereLight(new THREE.Color(0.52, 0.52, 0.52), new THREE.Color(0.3, 0.3, 0.3), Math.PI));
    this.sun = new THREE.DirectionalLight(0xffffff, 0.68 * Math.PI);
    this.sun.castShadow = true;
    const s = first.shadow;
    this.sun.shadow.mapSize.set(s.mapSize, s.mapSize);
    Object.assign(this.sun.shadow.camera, { left: -s.reach, right: s.reach, top: s.reach, bottom: -s.reach, near: s.near, far: s.far });
    this.sun.shadow.camera.updateProjectionMatrix();
    this.sun.shadow.bias = -0.0015;
    this.scene.add(this.sun, this.sun.target);

    // The sky: at the far plane, behind everything, drawn after the solids.
    const sky = geometryOf(assets.sky.map((v, i) => (i % 6 === 2 ? -v : v)), 'color');
    this.sky = new THREE.Mesh(sky, new THREE.ShaderMaterial({
      vertexShader: `varying vec3 vColor;
void main() {
  vColor = color;
  gl_Position = (projectionMatrix * vec4(mat3(viewMatrix) * position, 0.0)).xyww;
}`,
      fragmentShader: 'varying vec3 vColor;\nvoid main() { gl_FragColor = vec4(vColor, 1.0); }',
      vertexColors: true, depthWrite: false, side: THREE.DoubleSide,
    }));
    this.sky.frustumCulled = false;
    this.sky.renderOrder = 1;
    this.scene.add(this.sky);

    this.camera = new THREE.PerspectiveCamera();
    this.camera.matrixAutoUpdate = false;
    // The view's own buffer, of the game's size for it, scaled up filtered onto the canvas.
    this.buffer = new THREE.WebGLRenderTarget(first.width, first.height, {
      minFilter: THREE.LinearFilter, magFilter: THREE.LinearFilter, depthBuffer: true, generateMipmaps: false,
    });
    this.screen = new THREE.Scene();
    this.screenCamera = new THREE.OrthographicCamera(-1, 1, 1, -1, 0, 1);
    const quad = new THREE.Mesh(new THREE.PlaneGeometry(2, 2),
      new THREE.MeshBasicMaterial({ map: this.buffer.texture, depthTest: false, depthWrite: false }));
    quad.frustumCulled = false;
    this.screen.add(quad);
    this.drawn = { items: 0, casters: 0, calls: 0, triangles: 0, frames: 0 };
  }

  materialOf(item) {
    const key = `${item.color.join(',')}|${item.surface}|${item.glow}|${item.blended}`;
    let material = this.materials.get(key);
    if (material) return material;
    const [r, g, b, a] = item.color;
    const { texture, tile } = this.textures[item.surface] ?? this.textures[0];
    // The textures are grey around one half: twice the colour keeps its mean, as in the game.
    const lit = 2 * (1 - item.glow);
    material = new THREE.MeshLambertMaterial({
      color: new THREE.Color(r * lit, g * lit, b * lit),
      emissive: new THREE.Color(r * item.glow, g * item.glow, b * item.glow),
      map: texture,
      side: THREE.DoubleSide,  // the game draws both faces
      transparent: item.blended,
      opacity: a,
      depthWrite: !item.blended,
    });
    material.onBeforeCompile = (shader) => surfaceShader(shader, tile);
    material.customProgramCacheKey = () => 'surface-uvs';
    this.materials.set(key, material);
    return material;
  }

  frame() {
    const list = this.frames[this.held ?? this.next];
    this.next = (this.next + 1) % this.frames.length;
    let casters = 0;
    list.items.forEach((item, i) => {
      let mesh = this.meshes[i];
      if (!mesh) {
        mesh = new THREE.Mesh();
        mesh.matrixAutoUpdate = false;
        mesh.receiveShadow = true;
        this.meshes.push(mesh);
        this.scene.add(mesh);
      }
      mesh.geometry = this.geometries.get(item.primitive);
      mesh.material = this.materialOf(item);
      withThickness(mesh.matrix.fromArray(item.model)).premultiply(mirror);
      mesh.matrixWorldNeedsUpdate = true;
      mesh.castShadow = item.castsShadow;
      mesh.visible = true;
      if (item.castsShadow) ++casters;
    });
    for (let i = list.items.length; i < this.meshes.length; ++i) this.meshes[i].visible = false;

    // The camera: the game's view, mirrored back, and its projection as it is.
    const view = new THREE.Matrix4().fromArray(list.camera.view).multiply(mirror);
    this.camera.matrix.copy(view).invert();
    this.camera.matrixWorldNeedsUpdate = true;
    this.camera.projectionMatrix.fromArray(list.camera.projection);
    this.camera.projectionMatrixInverse.copy(this.camera.projectionMatrix).invert();

    const s = list.shadow;
    const sun = mirrored(list.sun);
    const focus = mirrored(s.focus);
    this.sun.target.position.copy(focus);
    this.sun.position.copy(focus).addScaledVector(sun, s.distance);

    renderer.setRenderTarget(this.buffer);
    renderer.autoClear = true;
    renderer.render(this.scene, this.camera);
    const { calls, triangles } = renderer.info.render;
    renderer.setRenderTarget(null);
    renderer.autoClear = false;  // the scaled-up view covers the canvas
    renderer.render(this.screen, this.screenCamera);
    this.drawn = { items: list.items.length, casters, calls, triangles, frames: this.drawn.frames + 1 };
  }
}

let peer = null;
function loop() {
  peer.frame();
  requestAnimationFrame(loop);
}

window.peer = {
  play(frames, assets) {
    if (!frames.length) throw new Error('no frames to draw');
    peer = new Peer(frames, assets);
    requestAnimationFrame(loop);
  },
  // Stays on one recorded frame (for a screenshot beside the game's).
  hold(index) {
    peer.held = index < 0 ? peer.frames.length + index : index;
  },
  info: () => ({ ...peer.drawn, buffer: `${peer.buffer.width}x${peer.buffer.height}`, canvas: `${canvas.width}x${canvas.height}` }),
};
