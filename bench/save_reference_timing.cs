// Times the reference serializer on a save file, for bench/save_vs_reference.sh: reads the file
// into memory, then times deserialising it from memory and serialising the record back into
// memory. The classes are those of the save file (compile as tingli.exe so the library matches).
// Usage: mono tingli.exe FILE [SECONDS-PER-MEASUREMENT]
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

[Serializable]
public class 闯关 {
    public string 创建时间;
    public int 音感测试最高成绩;
    public int 节奏感测试最高成绩;
}

[Serializable]
public class 玩家 {
    public Dictionary<int, bool> 音感关卡 = new Dictionary<int, bool>();
    public Dictionary<int, bool> 节奏感关卡 = new Dictionary<int, bool>();
    public Dictionary<string, 闯关> 闯关字典 = new Dictionary<string, 闯关>();
    public string 当前闯关索引;
}

static class 计时 {
    // Seconds per call: two calls to warm up (JIT), then as many as fit the budget.
    static double 每次(Action a, double 预算) {
        a();
        a();
        var sw = Stopwatch.StartNew();
        int n = 0;
        do {
            a();
            n++;
        } while (sw.Elapsed.TotalSeconds < 预算);
        return sw.Elapsed.TotalSeconds / n;
    }

    static int Main(string[] args) {
        if (args.Length < 1) {
            Console.Error.WriteLine("usage: mono tingli.exe FILE [SECONDS]");
            return 2;
        }
        double 预算 = args.Length > 1 ? double.Parse(args[1]) : 3.0;
        byte[] 字节 = File.ReadAllBytes(args[0]);
        var bf = new BinaryFormatter();
        var 记录 = bf.Deserialize(new MemoryStream(字节)) as 玩家;
        if (记录 == null) {
            Console.Error.WriteLine(args[0] + " does not hold a player record");
            return 1;
        }
        double 读 = 每次(() => bf.Deserialize(new MemoryStream(字节)), 预算);
        long 写出长度 = 0;
        double 写 = 每次(() => {
            var ms = new MemoryStream();
            bf.Serialize(ms, 记录);
            写出长度 = ms.Length;
        }, 预算);
        Console.WriteLine("runs " + 记录.闯关字典.Count);
        Console.WriteLine("file_bytes " + 字节.Length);
        Console.WriteLine("written_bytes " + 写出长度);
        Console.WriteLine("read_us " + (读 * 1e6).ToString("F1"));
        Console.WriteLine("write_us " + (写 * 1e6).ToString("F1"));
        return 0;
    }
}
